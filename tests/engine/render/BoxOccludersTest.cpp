#include "engine/render/BoxOccluders.h"

#include <gtest/gtest.h>

namespace meadow {
namespace {

Bounds Box(const Vector3& lo, const Vector3& hi) {
    return Bounds::FromMinMax(lo, hi);
}

// An island as the farm stacks it: a grass slab with the layers under it, seen from above.
const Bounds kGrass = Box({-25.f, -1.f, -25.f}, {25.f, 0.f, 25.f});

struct Case {
    const char* name;
    Vector3 eye;
    Bounds box;
    bool hidden;
};

TEST(BoxOccludersTest, HidesOnlyWhatLiesWhollyBehindAnOccluder) {
    const Vector3 above(0.f, 12.f, -14.f);
    const Case cases[] = {
        {"a layer wholly under the slab", above, Box({-24.f, -5.f, -24.f}, {24.f, -1.f, 24.f}), true},
        {"a layer wider than the slab shows its rim", above, Box({-26.f, -0.8f, -26.f}, {26.f, -0.2f, 26.f}), false},
        {"a box standing on the slab", above, Box({-1.f, 0.f, -1.f}, {1.f, 2.f, 1.f}), false},
        {"a box sunk half into the slab", above, Box({-1.f, -0.5f, -1.f}, {1.f, 0.5f, 1.f}), false},
        {"a surface touching the slab's top from below", above, Box({-2.f, -0.5f, -2.f}, {2.f, 0.f, 2.f}), false},
        {"a box inside the slab", above, Box({-1.f, -0.9f, -1.f}, {1.f, -0.1f, 1.f}), true},
        {"the layer seen from below the slab",
         {0.f, -3.f, -40.f},
         Box({-24.f, -5.f, -24.f}, {24.f, -1.f, 24.f}),
         false},
        {"the slab itself", above, kGrass, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxOccluders occluders;
        occluders.Begin(c.eye, 0.3f);
        occluders.Offer(kGrass);
        EXPECT_EQ(occluders.Hides(c.box), c.hidden);
    }
}

TEST(BoxOccludersTest, AWiderLayerUnderTheSlabHasTheSlabsFootprintHidden) {
    BoxOccluders occluders;
    occluders.Begin({0.f, 12.f, -14.f}, 0.3f);
    occluders.Offer(kGrass);
    Bounds core;
    ASSERT_TRUE(occluders.HiddenCore(Box({-26.f, -0.8f, -26.f}, {26.f, -0.2f, 26.f}), core));
    const float edge = 25.f - BoxOccluders::MARGIN;
    EXPECT_NEAR(core.min().x, -edge, 1e-4f);
    EXPECT_NEAR(core.max().z, edge, 1e-4f);
    EXPECT_NEAR(core.min().y, -0.8f, 1e-4f);
    EXPECT_NEAR(core.max().y, -0.2f, 1e-4f);
    // The sea's plane around the island as well; a layer standing over the slab has no hidden part.
    EXPECT_TRUE(occluders.HiddenCore(Box({-200.f, -0.42f, -200.f}, {200.f, -0.42f, 200.f}), core));
    EXPECT_FALSE(occluders.HiddenCore(Box({-30.f, 0.5f, -30.f}, {30.f, 0.6f, 30.f}), core));
}

// The sea lies under both the island and the wider shallows around it: the hidden part is the
// shallows' footprint, whichever was offered first.
TEST(BoxOccludersTest, TheLargestHiddenCoreIsTaken) {
    const Bounds shallows = Box({-27.5f, -0.46f, -27.5f}, {27.5f, -0.4f, 27.5f});
    const Bounds sea = Box({-200.f, -0.42f, -200.f}, {200.f, -0.42f, 200.f});
    for (bool grassFirst : {true, false}) {
        SCOPED_TRACE(grassFirst ? "grass first" : "shallows first");
        BoxOccluders occluders;
        occluders.Begin({0.f, 12.f, -14.f}, 0.3f);
        occluders.Offer(grassFirst ? kGrass : shallows);
        occluders.Offer(grassFirst ? shallows : kGrass);
        Bounds core;
        ASSERT_TRUE(occluders.HiddenCore(sea, core));
        EXPECT_NEAR(core.max().x, 27.5f - BoxOccluders::MARGIN, 1e-4f);
        EXPECT_NEAR(core.min().z, -27.5f + BoxOccluders::MARGIN, 1e-4f);
    }
}

TEST(BoxOccludersTest, AnOccluderWithinReachOfTheNearPlaneHidesNothing) {
    BoxOccluders occluders;
    // The eye 0.5 m over the slab: the near plane may cut its top open.
    occluders.Begin({0.f, 0.5f, 0.f}, 0.3f);
    occluders.Offer(kGrass);
    EXPECT_EQ(occluders.size(), 0u);
    EXPECT_FALSE(occluders.Hides(Box({-1.f, -5.f, -1.f}, {1.f, -2.f, 1.f})));
}

TEST(BoxOccludersTest, KeepsTheLargestOccluders) {
    BoxOccluders occluders;
    occluders.Begin({0.f, 30.f, 0.f}, 0.3f);
    occluders.Offer(kGrass);
    for (size_t i = 0; i < BoxOccluders::CAPACITY; ++i) {
        const float x = 40.f + 3.f * static_cast<float>(i);
        occluders.Offer(Box({x, 0.f, 0.f}, {x + 1.f, 1.f, 1.f}));
    }
    EXPECT_EQ(occluders.size(), BoxOccluders::CAPACITY);
    // The slab outlived the small boxes offered after it.
    EXPECT_TRUE(occluders.Hides(Box({-2.f, -3.f, -2.f}, {2.f, -2.f, 2.f})));
}

// A field on the island as the farm lays it: a soil border box lying in the slab's top and a
// lighter soil box on it. Seen from above, the slab's ground under the border and the border
// under the soil are hidden by their tops alone, though the camera sees under the near edges.
TEST(BoxOccludersTest, ALayerUnderAFlatOneSeenFromAboveLosesTheCoreUnderIt) {
    const Bounds border = Box({-6.55f, -0.01f, 5.45f}, {6.55f, 0.02f, 12.55f});
    const Bounds soil = Box({-6.35f, -0.01f, 5.65f}, {6.35f, 0.03f, 12.35f});
    struct CoreCase {
        const char* name;
        Vector3 eye;
        Bounds layer;
        bool hidden;
        Bounds under; // the occluder whose footprint the core takes
    };
    const CoreCase cases[] = {
        {"the slab under the border", {0.f, 16.f, -11.5f}, kGrass, true, border},
        {"the slab from the side of the field", {-14.f, 16.f, 2.f}, kGrass, true, border},
        {"the border under the soil", {0.f, 16.f, -11.5f}, border, true, soil},
        {"the border under the soil, close", {2.f, 16.f, -2.5f}, border, true, soil},
        {"the slab seen from under its top", {0.f, -0.5f, -40.f}, kGrass, false, border},
    };
    for (const CoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        BoxOccluders occluders;
        occluders.Begin(c.eye, 0.3f);
        occluders.Offer(kGrass);
        occluders.Offer(border);
        occluders.Offer(soil);
        Bounds core;
        ASSERT_EQ(occluders.HiddenCore(c.layer, core), c.hidden);
        if (!c.hidden) {
            continue;
        }
        EXPECT_NEAR(core.min().x, c.under.min().x + BoxOccluders::MARGIN, 1e-3f);
        EXPECT_NEAR(core.max().z, c.under.max().z - BoxOccluders::MARGIN, 1e-3f);
        // The core keeps the layer's full height, so that its pieces are whole boxes around it.
        EXPECT_NEAR(core.min().y, c.layer.min().y, 1e-4f);
        EXPECT_NEAR(core.max().y, c.layer.max().y, 1e-4f);
    }
}

// A core that reaches the layer's edge opens the layer's side there: all of it must be hidden.
TEST(BoxOccludersTest, ACoreAtTheLayersEdgeIsHiddenWhole) {
    // A slab whose near half lies under a thin cover reaching just past its near edge.
    const Bounds cover = Box({-30.f, 0.f, -25.5f}, {30.f, 0.05f, 0.f});
    BoxOccluders occluders;
    occluders.Begin({0.f, 12.f, -40.f}, 0.3f);
    occluders.Offer(cover);
    Bounds core;
    EXPECT_FALSE(occluders.HiddenCore(kGrass, core)) << "the slab's near side shows under the cover";
}

// Layers stacked under an island's ground hide nothing the ground does not: they take no place
// from a smaller box on the ground, whatever the order they come in.
TEST(BoxOccludersTest, AnOccluderHiddenByAnotherTakesNoPlace) {
    const Bounds soil = Box({-6.35f, -0.01f, 5.65f}, {6.35f, 0.03f, 12.35f});
    const Bounds border = Box({-6.55f, -0.01f, 5.45f}, {6.55f, 0.02f, 12.55f});
    for (bool groundFirst : {true, false}) {
        SCOPED_TRACE(groundFirst ? "ground first" : "ground last");
        BoxOccluders occluders;
        occluders.Begin({0.f, 16.f, -11.5f}, 0.3f);
        if (groundFirst) {
            occluders.Offer(kGrass);
        }
        for (size_t i = 0; i < BoxOccluders::CAPACITY; ++i) {
            const float depth = 1.f + 0.5f * static_cast<float>(i);
            occluders.Offer(Box({-24.f, -depth - 0.5f, -24.f}, {24.f, -depth, 24.f}));
        }
        if (!groundFirst) {
            occluders.Offer(kGrass);
        }
        occluders.Offer(soil);
        EXPECT_EQ(occluders.size(), 2u);
        Bounds core;
        EXPECT_TRUE(occluders.HiddenCore(border, core)) << "the soil was kept";
        EXPECT_TRUE(occluders.Hides(Box({-20.f, -9.f, -20.f}, {20.f, -8.f, 20.f}))) << "the ground was kept";
    }
}

// A restaurant's floor is two boxes two centimetres thick, thinner than twice the margin: each
// still hides what lies under it, and nothing that stands or lies on it.
TEST(BoxOccludersTest, AFloorThinnerThanTheMarginsHidesWhatLiesUnderIt) {
    // The border's top lies above the floor's middle, 8 mm under its top.
    const Bounds border = Box({2.3f, -0.006f, -21.7f}, {15.7f, 0.014f, -7.5f});
    const Bounds floor = Box({2.5f, 0.002f, -21.5f}, {15.5f, 0.022f, -7.7f});
    BoxOccluders occluders;
    occluders.Begin({9.f, 16.f, -26.f}, 0.3f);
    occluders.Offer(kGrass);
    occluders.Offer(border);
    occluders.Offer(floor);
    EXPECT_EQ(occluders.size(), 3u);
    Bounds core;
    ASSERT_TRUE(occluders.HiddenCore(kGrass, core)) << "the ground under the border";
    EXPECT_NEAR(core.min().x, border.min().x + BoxOccluders::MARGIN, 1e-3f);
    ASSERT_TRUE(occluders.HiddenCore(border, core)) << "the border under the floor";
    EXPECT_NEAR(core.min().x, floor.min().x + BoxOccluders::MARGIN, 1e-3f);
    EXPECT_FALSE(occluders.HiddenCore(floor, core)) << "the floor itself";
    const Case standing[] = {
        {"the floor itself", {}, floor, false},
        {"a counter standing on the floor", {}, Box({8.f, 0.022f, -16.f}, {11.f, 0.8f, -15.f}), false},
        {"a pad lying on the floor", {}, Box({11.f, 0.022f, -10.f}, {13.f, 0.042f, -8.f}), false},
    };
    for (const Case& c : standing) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(occluders.Hides(c.box), c.hidden);
    }
}

// The far island's many wide layers rank under the field in front of the eye.
TEST(BoxOccludersTest, KeepsTheOccludersLargestToTheEye) {
    const Bounds border = Box({-6.55f, -0.01f, 5.45f}, {6.55f, 0.02f, 12.55f});
    BoxOccluders occluders;
    occluders.Begin({0.f, 16.f, -11.5f}, 0.3f);
    occluders.Offer(kGrass);
    for (size_t i = 0; i < BoxOccluders::CAPACITY; ++i) {
        const float x = -160.f + 20.f * static_cast<float>(i);
        occluders.Offer(Box({x, -1.f, 120.f}, {x + 18.f, 0.f, 160.f}));
    }
    occluders.Offer(border);
    Bounds core;
    ASSERT_TRUE(occluders.HiddenCore(kGrass, core));
    EXPECT_NEAR(core.max().z, border.max().z - BoxOccluders::MARGIN, 1e-3f);
}

} // namespace
} // namespace meadow
