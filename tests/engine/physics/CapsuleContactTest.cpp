/*
 * Runs the physics space directly on capsules, boxes and trigger volumes, and checks where bodies
 * come to rest, slide or pair. Colliders added to NONE belong to no body and serve as floor and
 * walls; Character gives a body a capsule set off from its node. A test places shapes, steps by DT
 * and reads poses back, which are those of the node and not of the collider.
 */
#include "SpaceShapes.h"
#include "engine/physics/detail/PhysicsSpace.h"

#include <gtest/gtest.h>

#include <cmath>

// Capsules against boxes, and bodies whose one collider sits away from their node.
namespace meadow::detail {
namespace {

SpacePose At(Vector3 p, Quaternion r = Quaternion(1.f, 0.f, 0.f, 0.f)) {
    return SpacePose{p, r};
}

// A character of radius 0.5 and height 2 that may not turn, its capsule a metre above its node.
PhysicsSpace::Id Character(PhysicsSpace& space, Vector3 at, SpacePose collider = At({0.f, 1.f, 0.f})) {
    // With the collider 1 m up and the capsule 2 high, its lowest point is 1 - 2 / 2 = 0, so the
    // node sits at the feet and BodyPose reads as the height of the ground.
    PhysicsSpace::Id body = space.AddBody(At(at), 1.f, false);
    space.SetBodyConstraints(body, RigidBodyConstraints::FreezeRotation);
    space.AddCollider(body, Capsule(0.5f, 2.f), collider, false, 0, nullptr);
    return body;
}

void Settle(PhysicsSpace& space, int steps) {
    for (int i = 0; i < steps; ++i) {
        space.Step(DT);
    }
}

struct Contacts : ::testing::Test {
    PhysicsSpace space;
};

TEST_F(Contacts, CapsulesComeToRestOnBoxesWhereTheirSurfacesMeet) {
    const Quaternion tilt = AngleAxis(25.f, Vec3::up);
    // A quarter turn about forward lays the capsule's axis along x.
    const Quaternion lying = AngleAxis(90.f, Vec3::forward);
    struct Case {
        const char* name;
        SpacePose box; // half extents 2 x 0.5 x 2
        SpacePose collider;
        float restY; // of the node
    };
    // The box's top is at 0.5 + 0.5 = 1, where the feet of a standing capsule rest. Lying, its
    // centre rests a radius higher, at 1.5, and the node 1 m below that, at 0.5. On the edge, the
    // box starts at x = -0.1, so the axis is only 0.1 m inside it.
    const Case cases[] = {
        {"standing on a box", At({0.f, 0.5f, 0.f}), At({0.f, 1.f, 0.f}), 1.f},
        {"standing on a box turned about up", At({0.f, 0.5f, 0.f}, tilt), At({0.f, 1.f, 0.f}), 1.f},
        {"lying on a box", At({0.f, 0.5f, 0.f}), At({0.f, 1.f, 0.f}, lying), 0.5f},
        {"standing on an edge", At({1.9f, 0.5f, 0.f}), At({0.f, 1.f, 0.f}), 1.f},
    };
    for (const Case& c : cases) {
        // Each case has a space of its own, so no box or body of an earlier one is in the way.
        PhysicsSpace s;
        s.AddCollider(PhysicsSpace::NONE, Box({2.f, 0.5f, 2.f}), c.box, false, 0, nullptr);
        PhysicsSpace::Id body = Character(s, {0.f, 4.f, 0.f}, c.collider);
        Settle(s, 150);
        EXPECT_NEAR(s.BodyPose(body).position.y, c.restY, 0.02f) << c.name;
        EXPECT_NEAR(s.BodyVelocity(body).y, 0.f, 0.05f) << c.name;
    }
}

TEST_F(Contacts, ACapsuleDrivenIntoATurnedWallStopsAtItsRadiusAndSlides) {
    const Quaternion turn = AngleAxis(40.f, Vec3::up);
    const Vector3 centre{4.f, 1.f, 0.f};
    space.AddCollider(PhysicsSpace::NONE, Box({50.f, 0.5f, 50.f}), At({0.f, -0.5f, 0.f}), false, 0, nullptr);
    space.AddCollider(PhysicsSpace::NONE, Box({0.5f, 1.f, 6.f}), At(centre, turn), false, 0, nullptr);
    PhysicsSpace::Id body = Character(space, {0.f, 0.f, 0.f});
    for (int i = 0; i < 150; ++i) {
        // Only the x speed is forced; y is passed through, so gravity and the floor's push keep
        // working.
        space.SetBodyVelocity(body, {3.f, space.BodyVelocity(body).y, 0.f});
        space.Step(DT);
    }
    const Vector3 p = space.BodyPose(body).position;
    // The wall's thin side is its local x, so the turned x axis is the normal of the face being
    // pushed.
    const Vector3 normal = turn * Vector3(1.f, 0.f, 0.f);
    // Along the normal, the capsule's axis should stop half the wall's thickness plus the radius
    // from the wall's centre, on the near side: -1. Heights are dropped, as the two centres differ
    // in y.
    EXPECT_NEAR(glm::dot(Vector3(p.x, 0.f, p.z) - Vector3(centre.x, 0.f, centre.z), normal), -(0.5f + 0.5f), 0.03f);
    EXPECT_GT(std::fabs(p.z), 1.f) << "slid along the wall";
    EXPECT_NEAR(p.y, 0.f, 0.02f) << "still on the floor";
}

TEST_F(Contacts, ACapsuleSunkIntoABoxIsPushedOutThroughTheNearestFace) {
    space.AddCollider(PhysicsSpace::NONE, Box({3.f, 0.5f, 3.f}), At({0.f, 0.5f, 0.f}), false, 0, nullptr);
    // The feet start at 0.6 in a box whose top is at 1, so the way up is 0.4 m while the sides are
    // 3 m off.
    PhysicsSpace::Id body = Character(space, {0.f, 0.6f, 0.f});
    Settle(space, 100);
    EXPECT_NEAR(space.BodyPose(body).position.y, 1.f, 0.02f) << "out through the top, the nearest face";
    EXPECT_NEAR(space.BodyPose(body).position.x, 0.f, 1e-3f);
}

TEST_F(Contacts, ABoxRestsOnALyingCapsule) {
    space.AddCollider(PhysicsSpace::NONE, Capsule(0.5f, 3.f), At({0.f, 0.5f, 0.f}, AngleAxis(90.f, Vec3::forward)),
                      false, 0, nullptr);
    // At x = 0.3 the crate covers 0 to 0.6, on the straight part of the capsule, which runs from
    // -1 to 1 between its round ends.
    PhysicsSpace::Id crate = space.AddBody(At({0.3f, 3.f, 0.f}), 1.f, false);
    space.SetBodyConstraints(crate, RigidBodyConstraints::FreezeRotation);
    space.AddCollider(crate, Box(Vector3(0.3f)), At({0.f, 0.f, 0.f}), false, 0, nullptr);
    Settle(space, 150);
    // The capsule's top is at 0.5 + 0.5 = 1, and the crate's centre is its half size, 0.3, above
    // that.
    EXPECT_NEAR(space.BodyPose(crate).position.y, 1.3f, 0.02f);
}

TEST_F(Contacts, TriggerVolumesTurnedAnyWayPairWithACapsuleOnlyOnceTheyTouch) {
    struct Case {
        float degrees;
        float gap; // between the surfaces, along the face's normal
        bool pair;
    };
    // At 35 degrees the straight bounds around the volume overlap the capsule's even with the gap,
    // so a pair made from bounds alone would fail the third case.
    const Case cases[] = {{0.f, 0.03f, false}, {0.f, -0.03f, true}, {35.f, 0.03f, false}, {35.f, -0.03f, true}};
    for (const Case& c : cases) {
        PhysicsSpace s;
        const Quaternion turn = AngleAxis(c.degrees, Vec3::up);
        PhysicsSpace::Id volume =
            s.AddCollider(PhysicsSpace::NONE, Box({1.f, 1.f, 1.f}), At({0.f, 1.f, 0.f}, turn), true, 0, nullptr);
        // From the volume's centre: half its width, the radius and the gap, so 1.53 just misses
        // and 1.47 just touches.
        const Vector3 out = turn * Vector3(1.f, 0.f, 0.f) * (1.f + 0.5f + c.gap);
        PhysicsSpace::Id body = s.AddBody(At({out.x, 0.f, out.z}), 1.f, true);
        PhysicsSpace::Id capsule = s.AddCollider(body, Capsule(0.5f, 2.f), At({0.f, 1.f, 0.f}), false, 0, nullptr);
        s.Step(DT);
        EXPECT_EQ(s.IsPairActive(volume, capsule), c.pair) << c.degrees << " degrees, gap " << c.gap;
    }
}

TEST_F(Contacts, ABodyCarriedAtItsColliderKeepsTheNodesPoseThroughEveryChange) {
    space.AddCollider(PhysicsSpace::NONE, Box({50.f, 0.5f, 50.f}), At({0.f, -0.5f, 0.f}), false, 0, nullptr);
    PhysicsSpace::Id body = Character(space, {2.f, 0.f, 3.f});
    Settle(space, 20);
    const Vector3 rest = space.BodyPose(body).position;
    EXPECT_NEAR(rest.y, 0.f, 0.02f);
    auto expectRest = [&](const char* after) {
        // The tolerance is far below a visible jump, so a pose worked out from the collider's
        // place instead of the node's fails at once.
        EXPECT_NEAR(glm::length(space.BodyPose(body).position - rest), 0.f, 1e-4f) << after;
        SpaceRayHit hit;
        // The ray comes down on the node from 5 m up and should meet the capsule's top 2 m above
        // the feet, which shows that the shape has stayed with the node. A failed ASSERT leaves
        // only this lambda, and the test goes on.
        ASSERT_TRUE(space.Raycast(rest + Vector3(0.f, 5.f, 0.f), Vec3::down, 10.f, ~0u, false, hit)) << after;
        EXPECT_NEAR(hit.point.y, rest.y + 2.f, 1e-3f) << "the capsule's top, " << after;
    };
    expectRest("resting");

    space.SetBodyPose(body, At({-4.f, 0.f, 1.f}));
    // Read back before any step and compared exactly, so the way to the collider's place and back
    // must not lose a digit here.
    EXPECT_EQ(space.BodyPose(body).position, Vector3(-4.f, 0.f, 1.f)) << "a teleport reads back";
    space.SetBodyPose(body, At(rest));

    // A second collider means the body no longer has just one offset shape; the node's pose has to
    // survive the change both ways.
    PhysicsSpace::Id second = space.AddCollider(body, Box(Vector3(0.2f)), At({0.f, 1.f, 0.6f}), false, 0, nullptr);
    space.Step(DT);
    expectRest("a second collider joined");
    space.RemoveCollider(second);
    space.Step(DT);
    expectRest("it left again");

    // Changing the constraints mid-rest must not shift the body either; one step is enough to show
    // a jump.
    space.SetBodyConstraints(body, RigidBodyConstraints::None);
    space.Step(DT);
    expectRest("free to turn");
    space.SetBodyConstraints(body, RigidBodyConstraints::FreezeRotation);
    space.Step(DT);
    expectRest("frozen again");
}

TEST_F(Contacts, AShapeChangedOrRemovedBeforeTheStepIsNotUsedAfterItIsFreed) {
    space.AddCollider(PhysicsSpace::NONE, Box({50.f, 0.5f, 50.f}), At({0.f, -0.5f, 0.f}), false, 0, nullptr);
    PhysicsSpace::Id body = space.AddBody(At({0.f, 2.f, 0.f}), 1.f, false);
    PhysicsSpace::Id c = space.AddCollider(body, Capsule(0.5f, 2.f), At({0.f, 0.f, 0.f}), false, 0, nullptr);
    Settle(space, 5);
    // No step runs between here and the last AddCollider, so the space handles a replaced shape, a
    // removed one and two moves before it next simulates.
    space.SetColliderShape(c, Box(Vector3(0.5f)));
    space.SetBodyPose(body, At({0.f, 3.f, 0.f}));
    space.RemoveCollider(c);
    space.SetBodyPose(body, At({0.f, 4.f, 0.f}));
    space.AddCollider(body, Box(Vector3(0.5f)), At({0.f, 0.f, 0.f}), false, 0, nullptr);
    Settle(space, 100);
    // Half the new box's height above the floor: the body now rests on the last shape added, not
    // on the capsule.
    EXPECT_NEAR(space.BodyPose(body).position.y, 0.5f, 0.02f);
}

} // namespace
} // namespace meadow::detail
