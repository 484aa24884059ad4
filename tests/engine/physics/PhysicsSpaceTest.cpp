/*
 * Exercises the low-level simulation space directly through ids, without scenes or components.
 * Bodies and colliders are added, forces are queued, Step advances time, and the results are read
 * back as poses, velocities, pair events and ray hits. The Ground fixture supplies a floor and a
 * standing capsule; Triggers builds on it and gathers the enter and exit events that TakeEvents
 * hands over after a step. Forces and pair changes show up after the next Step, while ray casts
 * see moved colliders at once and removing a collider queues its exits at once.
 */
#include "engine/physics/detail/PhysicsSpace.h"
#include "SpaceShapes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace meadow::detail {
namespace {

SpacePose At(Vector3 p) {
    return SpacePose{p, Quaternion(1.f, 0.f, 0.f, 0.f)};
}

// A floor whose top is at y = 0 and a capsule character standing on it.
struct Ground : ::testing::Test {
    PhysicsSpace space;
    // Box takes half extents: 0.5 high either way around y = -0.5 puts the top at 0. NONE as the
    // body makes the collider static.
    PhysicsSpace::Id floor =
        space.AddCollider(PhysicsSpace::NONE, Box({50.f, 0.5f, 50.f}), At({0.f, -0.5f, 0.f}), false, 0, nullptr);

    // The capsule is 2 high and sits 1 above the body's origin, so the origin is at the feet and a
    // standing character has y = 0. Rotation is frozen to keep it upright. Pass a pointer to
    // receive the collider id, which pair events use in place of the body id.
    PhysicsSpace::Id Character(Vector3 at, PhysicsSpace::Id* collider = nullptr, bool trigger = false,
                               float mass = 1.f) {
        PhysicsSpace::Id body = space.AddBody(At(at), mass, false);
        space.SetBodyConstraints(body, RigidBodyConstraints::FreezeRotation);
        PhysicsSpace::Id c = space.AddCollider(body, Capsule(0.5f, 2.f), At({0.f, 1.f, 0.f}), trigger, 0, nullptr);
        if (collider) {
            *collider = c;
        }
        return body;
    }

    void Settle(int steps = 30) {
        for (int i = 0; i < steps; ++i) {
            space.Step(DT);
        }
    }
};

TEST_F(Ground, BodyFallsOntoFloorAndRests) {
    PhysicsSpace::Id body = Character({0.f, 2.f, 0.f});
    // 100 steps of 0.02 are two seconds, ample for a fall of 2 units and for coming to rest.
    Settle(100);
    EXPECT_NEAR(space.BodyPose(body).position.y, 0.f, 0.02f);
    EXPECT_NEAR(space.BodyVelocity(body).y, 0.f, 0.05f);
}

// The character law: every step the velocity is cleared and an impulse of the wanted velocity
// times the mass is added, so the body moves at exactly that velocity with no friction drift.
TEST_F(Ground, ClearedVelocityPlusImpulseMovesAtThatVelocity) {
    // The z positions, 10 and 30, keep the second character clear of the first, which stays in the
    // space.
    for (float mass : {1.f, 3.f}) {
        PhysicsSpace::Id body = Character({0.f, 0.f, mass * 10.f}, nullptr, false, mass);
        Settle();
        Vector3 start = space.BodyPose(body).position;
        const int steps = 50;
        for (int i = 0; i < steps; ++i) {
            // The impulse is queued before the velocity is cleared. This works because setting the
            // velocity leaves queued forces alone; they are added in Step. With 300 x 0.02 = 6,
            // multiplied by the mass and divided by it again, both masses reach 6.
            space.AddBodyForce(body, Vector3(300.f * DT, 0.f, 0.f) * mass, ForceMode::Impulse);
            space.SetBodyVelocity(body, Vector3(0.f));
            space.Step(DT);
            EXPECT_NEAR(space.BodyVelocity(body).x, 6.f, 1e-4f) << "mass " << mass << " step " << i;
        }
        Vector3 moved = space.BodyPose(body).position - start;
        // 6 units per second over 50 steps of 0.02 is 6 units.
        EXPECT_NEAR(moved.x, 6.f * steps * DT, 1e-3f) << "mass " << mass;
        EXPECT_NEAR(moved.z, 0.f, 1e-4f);
        EXPECT_NEAR(moved.y, 0.f, 0.01f);
    }
}

TEST_F(Ground, ForceModesScaleByMassAndStep) {
    struct Case {
        ForceMode mode;
        float mass;
        float expected;
    };
    // A push of 1 on mass 2: an impulse gives 1 / 2 = 0.5, a velocity change ignores the mass and
    // gives 1, a force gives 0.02 / 2 = 0.01, and an acceleration gives 0.02.
    const Case cases[] = {
        {ForceMode::Impulse, 2.f, 0.5f},
        {ForceMode::VelocityChange, 2.f, 1.f},
        {ForceMode::Force, 2.f, 0.5f * DT},
        {ForceMode::Acceleration, 2.f, DT},
    };
    float z = 0.f;
    for (const Case& c : cases) {
        // RemoveBody at the end of the loop leaves the collider behind as a static one, so the
        // next case needs a place of its own.
        z += 5.f;
        PhysicsSpace::Id body = space.AddBody(At({0.f, 10.f, z}), c.mass, false);
        space.SetBodyGravity(body, false);
        space.AddCollider(body, Box(Vector3(0.5f)), At({0.f, 0.f, 0.f}), false, 0, nullptr);
        space.AddBodyForce(body, {1.f, 0.f, 0.f}, c.mode);
        EXPECT_EQ(space.BodyVelocity(body).x, 0.f) << "applied only by the next step";
        space.Step(DT);
        EXPECT_NEAR(space.BodyVelocity(body).x, c.expected, 1e-6f) << static_cast<int>(c.mode);
        space.Step(DT);
        EXPECT_NEAR(space.BodyVelocity(body).x, c.expected, 1e-6f) << "applied once";
        space.RemoveBody(body);
    }
}

TEST_F(Ground, ImpulsesAccumulateUntilTheStep) {
    // This body has no collider at all; queued forces must still move it.
    PhysicsSpace::Id body = space.AddBody(At({0.f, 10.f, 0.f}), 1.f, false);
    space.SetBodyGravity(body, false);
    space.AddBodyForce(body, {1.f, 0.f, 0.f}, ForceMode::Impulse);
    space.AddBodyForce(body, {2.f, 0.f, 0.f}, ForceMode::Impulse);
    space.AddBodyForce(body, {0.f, 0.f, 1.f}, ForceMode::VelocityChange);
    space.Step(DT);
    // 1 + 2 along x. The velocity change goes to z and must not disturb the sum, even though the
    // modes are mixed in one step.
    EXPECT_NEAR(space.BodyVelocity(body).x, 3.f, 1e-6f);
    EXPECT_NEAR(space.BodyVelocity(body).z, 1.f, 1e-6f);
}

TEST_F(Ground, FrozenAxesDoNotMove) {
    struct Case {
        RigidBodyConstraints freeze;
        Vector3 moves; // 1 where the axis is free
    };
    const Case cases[] = {
        {RigidBodyConstraints::FreezePositionX, {0.f, 1.f, 1.f}},
        {RigidBodyConstraints::FreezePositionY, {1.f, 0.f, 1.f}},
        {RigidBodyConstraints::FreezePositionZ | RigidBodyConstraints::FreezePositionX, {0.f, 1.f, 0.f}},
        {RigidBodyConstraints::FreezeAll, {0.f, 0.f, 0.f}},
    };
    // The push adds 3 per step, so a free body travels about 3 x 55 x 0.02 = 3.3 units in ten
    // steps, well within the spacing of 10.
    float x0 = 0.f;
    for (const Case& c : cases) {
        x0 += 10.f;
        PhysicsSpace::Id body = space.AddBody(At({x0, 20.f, 0.f}), 1.f, false);
        space.AddCollider(body, Box(Vector3(0.5f)), At({0.f, 0.f, 0.f}), false, 0, nullptr);
        space.SetBodyConstraints(body, c.freeze);
        for (int i = 0; i < 10; ++i) {
            space.AddBodyForce(body, {3.f, 0.f, 2.f}, ForceMode::VelocityChange);
            space.Step(DT);
        }
        Vector3 p = space.BodyPose(body).position;
        // Exact comparison on purpose: a frozen axis must keep its starting value to the bit, not
        // drift by a little. Nothing pushes along y, so gravity alone accounts for movement there.
        EXPECT_EQ(p.x != x0, c.moves.x != 0.f) << p.x;
        EXPECT_EQ(p.y != 20.f, c.moves.y != 0.f) << p.y;
        EXPECT_EQ(p.z != 0.f, c.moves.z != 0.f) << p.z;
    }
}

TEST_F(Ground, FrozenRotationSurvivesOffCentreHits) {
    PhysicsSpace::Id body = space.AddBody(At({0.f, 3.f, 0.f}), 1.f, false);
    // The tilt belongs to the collider's local pose, so one end touches the floor first and would
    // spin a body that was free to rotate.
    space.AddCollider(body, Box({1.f, 0.2f, 0.2f}), SpacePose{{0.f, 0.f, 0.f}, AngleAxis(30.f, Vec3::forward)}, false,
                      0, nullptr);
    space.SetBodyConstraints(body, RigidBodyConstraints::FreezeRotation);
    Settle(100);
    SpacePose pose = space.BodyPose(body);
    // The absolute value is taken because a quaternion and its negative stand for the same
    // rotation.
    EXPECT_NEAR(std::fabs(glm::dot(pose.rotation, Quaternion(1.f, 0.f, 0.f, 0.f))), 1.f, 1e-6f);
    // Tilted by 30 degrees, the box reaches 1 x 0.5 + 0.2 x 0.87, about 0.67, below its centre, so
    // it rests under 1. Lying flat it would rest at 0.2.
    EXPECT_LT(pose.position.y, 1.f) << "it fell and landed tilted";
}

TEST_F(Ground, KinematicBodyIgnoresForcesAndGravityAndPushesDynamicOnes) {
    PhysicsSpace::Id pusher = space.AddBody(At({-2.f, 0.f, 0.f}), 1.f, true);
    space.AddCollider(pusher, Box({0.5f, 1.f, 0.5f}), At({0.f, 1.f, 0.f}), false, 0, nullptr);
    // Both a queued force and a set velocity must have no effect on a kinematic body, which is why
    // the position is later compared exactly.
    space.AddBodyForce(pusher, {100.f, 0.f, 0.f}, ForceMode::VelocityChange);
    space.SetBodyVelocity(pusher, {100.f, 0.f, 0.f});
    PhysicsSpace::Id crate = space.AddBody(At({0.f, 0.f, 0.f}), 1.f, false);
    space.AddCollider(crate, Box({0.5f, 0.5f, 0.5f}), At({0.f, 0.5f, 0.f}), false, 0, nullptr);
    Settle(10);
    EXPECT_EQ(space.BodyPose(pusher).position, Vector3(-2.f, 0.f, 0.f));
    for (int i = 0; i < 50; ++i) {
        // Targets are absolute: after 50 moves the pusher is at -2 + 50 x 0.05 = 0.5. A move of
        // 0.05 within a step of 0.02 gives the velocity of 2.5 checked below.
        space.MoveBody(pusher, At({-2.f + 0.05f * (i + 1), 0.f, 0.f}));
        space.Step(DT);
    }
    EXPECT_NEAR(space.BodyPose(pusher).position.x, 0.5f, 1e-5f);
    EXPECT_NEAR(space.BodyVelocity(pusher).x, 2.5f, 1e-3f) << "velocity of the last move";
    // The pusher's front face ends at 0.5 + 0.5 = 1, so a crate still near its start would be
    // overlapped.
    EXPECT_GT(space.BodyPose(crate).position.x, 1.f - 0.05f) << "pushed out of the way";
}

TEST_F(Ground, SwitchingToKinematicStopsTheBody) {
    PhysicsSpace::Id body = Character({0.f, 5.f, 0.f});
    Settle(5);
    space.SetBodyKinematic(body, true);
    float y = space.BodyPose(body).position.y;
    Settle(10);
    // The body was falling when it was switched, so its old velocity must not carry it on by even
    // one step.
    EXPECT_EQ(space.BodyPose(body).position.y, y);
    space.SetBodyKinematic(body, false);
    Settle(10);
    EXPECT_LT(space.BodyPose(body).position.y, y);
}

// --- Trigger pairs ---

struct Triggers : Ground {
    std::vector<PairEvent> events;
    // TakeEvents empties the queue in the space, so the events are gathered here and a test can
    // count over many steps.
    void Step() {
        space.Step(DT);
        auto e = space.TakeEvents();
        events.insert(events.end(), e.begin(), e.end());
    }
    // An event stores the smaller id in a and the larger in b. Sorting the arguments lets callers
    // name the two colliders in either order.
    int Count(bool enter, PhysicsSpace::Id a, PhysicsSpace::Id b) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const PairEvent& e) {
            return e.enter == enter && e.a == std::min(a, b) && e.b == std::max(a, b);
        }));
    }
};

TEST_F(Triggers, BodyWalkingThroughAVolumeEntersOnceAndExitsOnce) {
    PhysicsSpace::Id player;
    PhysicsSpace::Id body = Character({-5.f, 0.f, 0.f}, &player);
    PhysicsSpace::Id volume =
        space.AddCollider(PhysicsSpace::NONE, Box({1.f, 1.f, 1.f}), At({0.f, 1.f, 0.f}), true, 0, nullptr);
    bool inside = false;
    for (int i = 0; i < 100; ++i) {
        space.AddBodyForce(body, {6.f, 0.f, 0.f}, ForceMode::VelocityChange);
        space.SetBodyVelocity(body, Vector3(0.f));
        Step();
        float x = space.BodyPose(body).position.x;
        // The capsule's front touches the volume's face at x = -1 when its centre is at -1.5. One
        // step covers 6 x 0.02 = 0.12, so the margin of 0.13 allows the enter to come at most
        // about one step after contact.
        if (!inside && x > -1.5f + 0.13f) {
            inside = true;
            EXPECT_EQ(Count(true, player, volume), 1) << "entered by x = " << x;
        }
    }
    // Free movement would end at -5 + 100 x 0.12 = 7, well past the volume, so the exit must have
    // been reported as well.
    EXPECT_GT(space.BodyPose(body).position.x, 5.f);
    EXPECT_EQ(Count(true, player, volume), 1);
    EXPECT_EQ(Count(false, player, volume), 1);
    EXPECT_EQ(events.size(), 2u) << "the solid floor makes no pair with a solid capsule";
}

TEST_F(Triggers, PairRules) {
    struct Case {
        const char* name;
        bool aBody, aKinematic, aTrigger;
        bool bBody, bTrigger;
        int aLayer, bLayer;
        bool pair;
    };
    // A pair needs overlap, at least one trigger, at least one collider on a body, and layers that
    // may meet. A body may be kinematic and its partner may be a static solid; two solids give no
    // pair.
    const Case cases[] = {
        {"dynamic solid in static trigger", true, false, false, false, true, 0, 0, true},
        {"kinematic solid in static trigger", true, true, false, false, true, 0, 0, true},
        {"kinematic trigger in static trigger", true, true, true, false, true, 0, 0, true},
        {"kinematic trigger over static solid", true, true, true, false, false, 0, 0, true},
        {"dynamic trigger in kinematic trigger", true, false, true, true, true, 0, 0, true},
        {"solid against solid", true, true, false, false, false, 0, 0, false},
        {"ignored layers", true, true, true, false, true, 1, 2, false},
        {"other layers still meet", true, true, true, false, true, 1, 3, true},
    };
    // One word per layer, with bit n set when that layer meets layer n. Ignoring 1 and 2 takes two
    // edits, bit 2 in row 1 and bit 1 in row 2, to keep the matrix symmetric.
    std::array<uint32_t, PhysicsSpace::LAYER_COUNT> matrix;
    matrix.fill(0xFFFFFFFFu);
    matrix[1] &= ~(1u << 2);
    matrix[2] &= ~(1u << 1);
    space.SetLayerMatrix(matrix);
    float z = 0.f;
    for (const Case& c : cases) {
        z += 10.f;
        PhysicsSpace::Id a = PhysicsSpace::NONE;
        PhysicsSpace::Id bodyA = c.aBody ? space.AddBody(At({0.f, 5.f, z}), 1.f, c.aKinematic) : PhysicsSpace::NONE;
        if (bodyA) {
            space.SetBodyGravity(bodyA, false);
        }
        // A collider's pose is relative to its body, or in world space when it has none, hence the
        // two positions for the same place.
        a = space.AddCollider(bodyA, Box(Vector3(0.5f)), bodyA ? At({0.f, 0.f, 0.f}) : At({0.f, 5.f, z}), c.aTrigger,
                              c.aLayer, nullptr);
        // B is shifted by 0.3 against boxes 1 wide, so the shapes overlap in each case and the
        // rules alone decide the result.
        PhysicsSpace::Id bodyB = c.bBody ? space.AddBody(At({0.3f, 5.f, z}), 1.f, true) : PhysicsSpace::NONE;
        PhysicsSpace::Id b = space.AddCollider(
            bodyB, Box(Vector3(0.5f)), bodyB ? At({0.f, 0.f, 0.f}) : At({0.3f, 5.f, z}), c.bTrigger, c.bLayer, nullptr);
        Step();
        EXPECT_EQ(space.IsPairActive(a, b), c.pair) << c.name;
        EXPECT_EQ(Count(true, a, b), c.pair ? 1 : 0) << c.name;
    }
}

TEST_F(Triggers, CollidersOfOneBodyNeverPair) {
    PhysicsSpace::Id body = space.AddBody(At({0.f, 5.f, 0.f}), 1.f, true);
    PhysicsSpace::Id solid = space.AddCollider(body, Box(Vector3(0.5f)), At({0.f, 0.f, 0.f}), false, 0, nullptr);
    // The trigger encloses the solid, so overlap, trigger and layers would all allow a pair.
    // Sharing a body is what rules it out.
    PhysicsSpace::Id trigger = space.AddCollider(body, Box(Vector3(1.f)), At({0.f, 0.f, 0.f}), true, 0, nullptr);
    Step();
    EXPECT_FALSE(space.IsPairActive(solid, trigger));
    EXPECT_TRUE(events.empty());
}

TEST_F(Triggers, RemovingAColliderEndsItsPairsAtOnce) {
    PhysicsSpace::Id body = space.AddBody(At({0.f, 5.f, 0.f}), 1.f, true);
    PhysicsSpace::Id player = space.AddCollider(body, Box(Vector3(0.5f)), At({0.f, 0.f, 0.f}), true, 0, nullptr);
    PhysicsSpace::Id v1 =
        space.AddCollider(PhysicsSpace::NONE, Box(Vector3(1.f)), At({0.f, 5.f, 0.f}), true, 0, nullptr);
    PhysicsSpace::Id v2 =
        space.AddCollider(PhysicsSpace::NONE, Box(Vector3(1.f)), At({0.5f, 5.f, 0.f}), true, 0, nullptr);
    Step();
    ASSERT_EQ(space.pairCount(), 2u);
    events.clear();
    space.RemoveCollider(player);
    // No step has run since the removal: RemoveCollider itself queues the exits and drops the
    // pairs.
    auto exits = space.TakeEvents();
    ASSERT_EQ(exits.size(), 2u);
    EXPECT_FALSE(exits[0].enter);
    EXPECT_FALSE(exits[1].enter);
    EXPECT_EQ(space.pairCount(), 0u);
    Step();
    EXPECT_TRUE(events.empty()) << "no second exit";
    // A new collider in the same place is a new enter.
    PhysicsSpace::Id again = space.AddCollider(body, Box(Vector3(0.5f)), At({0.f, 0.f, 0.f}), true, 0, nullptr);
    Step();
    // Events are keyed by collider id, so the replacement gets enters of its own although the old
    // collider had already met both volumes.
    EXPECT_EQ(Count(true, again, v1), 1);
    EXPECT_EQ(Count(true, again, v2), 1);
}

TEST_F(Triggers, ChangingLayerOrTriggerFlagReevaluatesPairs) {
    PhysicsSpace::Id body = space.AddBody(At({0.f, 5.f, 0.f}), 1.f, true);
    PhysicsSpace::Id player = space.AddCollider(body, Box(Vector3(0.5f)), At({0.f, 0.f, 0.f}), false, 2, nullptr);
    PhysicsSpace::Id wall =
        space.AddCollider(PhysicsSpace::NONE, Box(Vector3(1.f)), At({0.f, 5.f, 0.f}), false, 0, nullptr);
    Step();
    EXPECT_FALSE(space.IsPairActive(player, wall));
    // Nothing moves in this test. A changed flag, matrix or layer must be enough to have the pair
    // looked at again in the next step.
    space.SetColliderTrigger(player, true);
    Step();
    EXPECT_TRUE(space.IsPairActive(player, wall));
    std::array<uint32_t, PhysicsSpace::LAYER_COUNT> matrix;
    matrix.fill(0xFFFFFFFFu);
    // ~1u clears bit 0, so layer 2 no longer meets layer 0; the next line clears the mirror bit.
    matrix[2] = ~1u;
    matrix[0] &= ~(1u << 2);
    space.SetLayerMatrix(matrix);
    Step();
    EXPECT_FALSE(space.IsPairActive(player, wall));
    EXPECT_EQ(Count(false, player, wall), 1);
    // Layer 3 is not touched by the matrix edits, so the pair that just ended starts again.
    space.SetColliderLayer(player, 3);
    Step();
    EXPECT_TRUE(space.IsPairActive(player, wall));
}

TEST_F(Triggers, RemovedBodyLeavesItsCollidersStaticWhereTheyWere) {
    PhysicsSpace::Id body = space.AddBody(At({3.f, 5.f, 0.f}), 1.f, true);
    PhysicsSpace::Id c = space.AddCollider(body, Box(Vector3(0.5f)), At({0.f, 1.f, 0.f}), true, 0, nullptr);
    PhysicsSpace::Id volume =
        space.AddCollider(PhysicsSpace::NONE, Box(Vector3(0.5f)), At({3.f, 6.f, 0.f}), true, 0, nullptr);
    Step();
    EXPECT_TRUE(space.IsPairActive(c, volume));
    space.RemoveBody(body);
    // The collider outlives its body and keeps its id; its pose must turn from local into world
    // space.
    EXPECT_EQ(space.ColliderBody(c), PhysicsSpace::NONE);
    Step();
    EXPECT_FALSE(space.IsPairActive(c, volume)) << "two statics make no pair";
    SpaceRayHit hit;
    ASSERT_TRUE(space.Raycast({3.f, 20.f, 0.f}, Vec3::down, 100.f, ~0u, true, hit));
    EXPECT_EQ(hit.collider, c);
    // The world centre was 5 + 1 = 6, so the top stays at 6.5. If the local offset were now read
    // as a world position, the box would be near the origin.
    EXPECT_NEAR(hit.point.y, 6.5f, 1e-4f);
}

// --- Ray casts ---

TEST_F(Ground, RaycastHitsClosestOnMaskSkippingTriggersUnlessAsked) {
    PhysicsSpace::Id high =
        space.AddCollider(PhysicsSpace::NONE, Box(Vector3(0.5f)), At({0.f, 3.f, 0.f}), false, 4, nullptr);
    PhysicsSpace::Id zone =
        space.AddCollider(PhysicsSpace::NONE, Box(Vector3(0.5f)), At({0.f, 6.f, 0.f}), true, 0, nullptr);
    struct Case {
        uint32_t mask;
        bool triggers;
        float maxDistance;
        PhysicsSpace::Id expected;
        float y;
    };
    // From y = 10, the zone's top at 6.5 is 3.5 away and the high box's top at 3.5 is 6.5 away.
    // That is why a reach of 6.4 misses and 6.6 hits. The mask holds one bit per layer: 1u is the
    // floor's layer 0, 1u << 4 the high box.
    const Case cases[] = {
        {~0u, false, 100.f, high, 3.5f},
        {~0u, true, 100.f, zone, 6.5f},
        {1u, false, 100.f, floor, 0.f},
        {1u << 4, false, 100.f, high, 3.5f},
        {1u << 5, false, 100.f, PhysicsSpace::NONE, 0.f},
        {~0u, false, 6.4f, PhysicsSpace::NONE, 0.f},
        {~0u, false, 6.6f, high, 3.5f},
    };
    for (const Case& c : cases) {
        SpaceRayHit hit;
        // The direction has length 2 on purpose: reach and hit distance are measured in world
        // units, not in multiples of the vector.
        bool got = space.Raycast({0.f, 10.f, 0.f}, {0.f, -2.f, 0.f}, c.maxDistance, c.mask, c.triggers, hit);
        ASSERT_EQ(got, c.expected != PhysicsSpace::NONE) << c.mask << " " << c.maxDistance;
        if (got) {
            EXPECT_EQ(hit.collider, c.expected);
            EXPECT_NEAR(hit.point.y, c.y, 1e-4f);
            EXPECT_NEAR(hit.distance, 10.f - c.y, 1e-4f);
            EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
        }
    }
    // A zero vector cannot be normalised, so the cast must report no hit even though colliders lie
    // below.
    SpaceRayHit none;
    EXPECT_FALSE(space.Raycast({0.f, 10.f, 0.f}, Vector3(0.f), 100.f, ~0u, true, none)) << "no direction";
}

TEST_F(Ground, RaycastSeesMovedStaticsAndBodies) {
    PhysicsSpace::Id box =
        space.AddCollider(PhysicsSpace::NONE, Box(Vector3(0.5f)), At({0.f, 3.f, 0.f}), false, 1, nullptr);
    // No Step follows, so the ray cast itself has to see the new pose. Mask 2u selects layer 1 and
    // leaves out the floor, which would otherwise answer the first ray.
    space.SetColliderPose(box, At({5.f, 3.f, 0.f}));
    SpaceRayHit hit;
    EXPECT_FALSE(space.Raycast({0.f, 10.f, 0.f}, Vec3::down, 100.f, 2u, false, hit));
    ASSERT_TRUE(space.Raycast({5.f, 10.f, 0.f}, Vec3::down, 100.f, 2u, false, hit));
    EXPECT_EQ(hit.collider, box);

    PhysicsSpace::Id body = space.AddBody(At({0.f, 0.f, 0.f}), 1.f, true);
    PhysicsSpace::Id c = space.AddCollider(body, Box(Vector3(0.5f)), At({0.f, 0.5f, 0.f}), false, 1, nullptr);
    space.SetBodyPose(body, At({-7.f, 2.f, 0.f}));
    ASSERT_TRUE(space.Raycast({-7.f, 10.f, 0.f}, Vec3::down, 100.f, 2u, false, hit));
    EXPECT_EQ(hit.collider, c);
    // Moving the body carries its collider along: 2 for the body, 0.5 for the offset and 0.5 for
    // the half height make 3.
    EXPECT_NEAR(hit.point.y, 3.f, 1e-4f);
}

} // namespace
} // namespace meadow::detail

namespace meadow::detail {
namespace {

TEST(SpaceRay, StartingInsideABoxDoesNotHitIt) {
    PhysicsSpace space;
    PhysicsSpace::Id outer =
        space.AddCollider(PhysicsSpace::NONE, Box(Vector3(2.f)), At({0.f, 0.f, 0.f}), false, 0, nullptr);
    PhysicsSpace::Id below =
        space.AddCollider(PhysicsSpace::NONE, Box(Vector3(1.f)), At({0.f, -5.f, 0.f}), false, 0, nullptr);
    SpaceRayHit hit;
    // The ray starts at the centre of the outer box and leaves through its face at y = -2. That
    // face must not count, so the first hit is the top of the lower box at -5 + 1 = -4.
    ASSERT_TRUE(space.Raycast({0.f, 0.f, 0.f}, Vec3::down, 20.f, ~0u, false, hit));
    EXPECT_EQ(hit.collider, below);
    EXPECT_NE(hit.collider, outer);
    EXPECT_NEAR(hit.point.y, -4.f, 1e-4f);
}

} // namespace
} // namespace meadow::detail
