/*
 * Tests physics through scene objects: rigid bodies, colliders, trigger callbacks and ray casts.
 * The fixture builds objects and runs frames, with one physics step in each, and records callbacks
 * in a log as "listener<event:other". Changes made through nodes or components reach the
 * simulation at the next frame, or earlier through SyncTransforms or a shape setter. Results come
 * back as node positions, velocities, log entries and hits. The trigger tests depend on log order,
 * so they clear the log between phases.
 */
#include "PhysicsFixture.h"

#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"

namespace meadow::test {
namespace {

using BodyMotion = PhysicsFixture;

TEST_F(BodyMotion, ClearedVelocityAndImpulseGiveExactlyThatSpeed) {
    RigidBody* rb = Character("Player", {0.f, 0.f, 0.f});
    auto* mover = rb->gameObject()->AddComponent<SetVelocityMover>();
    Frames(20); // settle on the floor
    Vector3 start = rb->transform()->position();
    // _movementSpeed 300 x fixed step 0.02 = 6 units per second.
    mover->wanted = Vector3(300.f * 0.02f, 0.f, 0.f);
    const int steps = 50;
    Frames(steps);
    Vector3 moved = rb->transform()->position() - start;
    EXPECT_NEAR(moved.x, 6.f * 0.02f * steps, 1e-3f);
    EXPECT_NEAR(moved.z, 0.f, 1e-5f);
    EXPECT_NEAR(moved.y, 0.f, 0.01f);
    EXPECT_NEAR(rb->velocity().x, 6.f, 1e-4f) << "the velocity during the last step";
    // 20 settling frames plus 50 moving ones: each frame has run one physics step, which the
    // distances in these tests rely on.
    EXPECT_EQ(world()->stepCount(), 70u);

    mover->wanted = Vector3(0.f);
    Frames(1);
    // Read after one frame, so that the zero has already gone through a step and the last moving
    // step does not count.
    Vector3 stopped = rb->transform()->position();
    Frames(10);
    EXPECT_NEAR(glm::length(rb->transform()->position() - stopped), 0.f, 1e-3f) << "no inertia";
}

TEST_F(BodyMotion, ForcesAddedOutsideThePhysicsStepWaitForIt) {
    RigidBody* rb = Character("Player", {0.f, 0.f, 0.f});
    rb->SetUseGravity(false);
    Frames(1);
    rb->AddForce({0.f, 0.f, 2.f}, ForceMode::VelocityChange);
    rb->AddForce({0.f, 0.f, 2.f}, ForceMode::VelocityChange);
    // velocity() gives the simulated value and leaves queued forces out. They show after the next
    // frame as 2 + 2 = 4.
    EXPECT_EQ(rb->velocity().z, 0.f);
    Frames(1);
    EXPECT_NEAR(rb->velocity().z, 4.f, 1e-5f);
}

// Pushes its body as soon as it can: in Awake, or in an OnEnable that runs before the body's.
class EarlyKick : public Component {
public:
    bool inAwake = false;
    bool inOnEnable = false;
    void Awake() override {
        if (inAwake) {
            Kick();
        }
    }
    void OnEnable() override {
        if (inOnEnable) {
            Kick();
        }
    }
    // Uses every force mode once, after a set velocity. With a mass of 2 and a step of 0.02, z
    // becomes 2 + 4 / 2 + 100 x 0.02 / 2 + 50 x 0.02 = 6, while x keeps the 1 that was set.
    void Kick() {
        auto* rb = GetComponent<RigidBody>();
        rb->SetVelocity({1.f, 0.f, 0.f});
        rb->AddForce({0.f, 0.f, 2.f}, ForceMode::VelocityChange);
        rb->AddForce({0.f, 0.f, 4.f}, ForceMode::Impulse);       // mass 2: +2
        rb->AddForce({0.f, 0.f, 100.f}, ForceMode::Force);       // over the step: +1
        rb->AddForce({0.f, 0.f, 50.f}, ForceMode::Acceleration); // over the step: +1
    }
};

TEST_F(BodyMotion, ForcesAddedBeforeTheBodyIsSimulatedAreKeptLikeTheVelocity) {
    struct Case {
        const char* name;
        void (*build)(Scene* scene, GameObject* go);
    };
    const Case cases[] = {
        {"in Awake, while the object is built",
         [](Scene* scene, GameObject* go) {
             // The kick is added before the body it looks up. Awake therefore has to wait for
             // EndConstruction, when GetComponent can find the body.
             scene->BeginConstruction();
             go->AddComponent<EarlyKick>()->inAwake = true;
             go->AddComponent<RigidBody>();
             scene->EndConstruction();
         }},
        {"in an OnEnable listed before the body",
         [](Scene*, GameObject* go) {
             // With the object inactive, neither component is enabled while it is added.
             // SetActive(true) then enables them in list order, so the kick runs before the body's
             // own OnEnable.
             go->SetActive(false);
             go->AddComponent<EarlyKick>()->inOnEnable = true;
             go->AddComponent<RigidBody>();
             go->SetActive(true);
         }},
        {"while the object is inactive",
         [](Scene*, GameObject* go) {
             go->SetActive(false);
             go->AddComponent<RigidBody>();
             // Here the kick is called directly while the body's object is still inactive, so the
             // body itself has to hold the values until it is switched on.
             go->AddComponent<EarlyKick>()->Kick();
             go->SetActive(true);
         }},
    };
    float x = 0.f;
    for (const Case& c : cases) {
        x += 10.f;
        GameObject* go = Create(c.name);
        go->transform()->SetPosition({x, 5.f, 0.f});
        c.build(scene(), go);
        auto* rb = go->GetComponent<RigidBody>();
        // The mass is set after the kick was queued, yet the result depends on it. Waiting forces
        // must be kept with their mode and divided by the mass later, not when they are added.
        rb->SetMass(2.f);
        rb->SetUseGravity(false);
        // The set velocity can be read back at once, but z is still 0 because none of the four
        // forces has been applied.
        EXPECT_EQ(rb->velocity(), Vector3(1.f, 0.f, 0.f)) << c.name << ": forces wait for the step";
        Frames(1);
        EXPECT_NEAR(rb->velocity().x, 1.f, 1e-5f) << c.name;
        EXPECT_NEAR(rb->velocity().z, 6.f, 1e-4f) << c.name;
        Frames(1);
        EXPECT_NEAR(rb->velocity().z, 6.f, 1e-4f) << c.name << ": applied once";
    }
}

TEST_F(BodyMotion, DynamicBodyWritesItsPoseAndMovingTheNodeTeleportsIt) {
    RigidBody* rb = Character("Crate", {0.f, 5.f, 0.f});
    Frames(5);
    float y = rb->transform()->position().y;
    EXPECT_LT(y, 5.f) << "falling, and the node follows";
    // Compared exactly: the node receives the body's own position, not a rounded or smoothed copy.
    EXPECT_EQ(rb->position(), rb->transform()->position());
    rb->transform()->SetPosition({10.f, 3.f, 0.f});
    Frames(1);
    EXPECT_NEAR(rb->transform()->position().x, 10.f, 1e-5f);
    EXPECT_LT(rb->transform()->position().y, 3.f);
    // The fall goes on from the new height of 3. If the step had used the body's old pose, the
    // node would be back near 5.
    EXPECT_GT(rb->transform()->position().y, 2.9f);
}

TEST_F(BodyMotion, KinematicBodyFollowsItsNodeAndPushesDynamicOnes) {
    RigidBody* pusher = Character("Pusher", {-3.f, 0.f, 0.f}, true);
    RigidBody* crate = Character("Crate", {0.f, 0.f, 0.f});
    pusher->AddForce({50.f, 0.f, 0.f}, ForceMode::VelocityChange);
    Frames(10);
    EXPECT_EQ(pusher->transform()->position(), Vector3(-3.f, 0.f, 0.f)) << "no force, no gravity";
    for (int i = 0; i < 50; ++i) {
        pusher->transform()->Translate({0.05f, 0.f, 0.f});
        Frames(1);
    }
    // 50 moves of 0.05 from -3 give -0.5. Each move is made on the node, and the body takes it
    // over in the frame that follows.
    EXPECT_NEAR(pusher->position().x, -0.5f, 1e-5f) << "taken from the node before the step";
    Frames(10);
    EXPECT_GT(crate->transform()->position().x, 0.45f) << "pushed out of the way";

    // MovePosition reaches the target during the next step with the velocity that takes.
    pusher->MovePosition({-0.5f, 0.f, 1.f});
    Frames(1);
    EXPECT_NEAR(pusher->transform()->position().z, 1.f, 1e-5f);
    // One unit covered in a single step of 0.02 is 50 units per second.
    EXPECT_NEAR(pusher->velocity().z, 50.f, 1e-2f);
}

TEST_F(BodyMotion, AKinematicBodyWithOnlyTriggersHasTheVelocityOfItsMoves) {
    RigidBody* rb = Character("Pickup", {0.f, 1.f, 0.f}, true, true);
    Frames(1);
    rb->MovePosition({0.f, 1.f, 1.f});
    Frames(1);
    EXPECT_NEAR(rb->velocity().z, 50.f, 1e-2f);
    EXPECT_NEAR(rb->transform()->position().z, 1.f, 1e-5f);
    Frames(1);
    // Velocity comes from the last step's movement. This frame asked for none, so the speed of 50
    // must not linger.
    EXPECT_EQ(rb->velocity(), Vector3(0.f)) << "resting again";
    // It still meets volumes where it went.
    Volume("Zone", {0.f, 1.f, 4.f});
    rb->MovePosition({0.f, 1.f, 4.f});
    Frames(1);
    // The body covers 3 units in one step; the overlap is found at the place where it arrives.
    EXPECT_TRUE(Logged("Zone<enter:Pickup"));
}

TEST_F(BodyMotion, ConstraintsFreezePerAxis) {
    RigidBody* rb = Character("Player", {0.f, 3.f, 0.f});
    // Stops all three ways of moving at once: the set velocity, the impulse and gravity. The
    // position is compared exactly.
    rb->SetConstraints(RigidBodyConstraints::FreezeAll);
    rb->SetVelocity({1.f, 1.f, 1.f});
    rb->AddForce({5.f, 5.f, 5.f}, ForceMode::Impulse);
    Frames(10);
    EXPECT_EQ(rb->transform()->position(), Vector3(0.f, 3.f, 0.f));

    // The new mask replaces the old one, so y and z are free again while x stays frozen.
    rb->SetConstraints(RigidBodyConstraints::FreezePositionX | RigidBodyConstraints::FreezeRotation);
    rb->AddForce({5.f, 0.f, 1.f}, ForceMode::VelocityChange);
    Frames(10);
    Vector3 p = rb->transform()->position();
    EXPECT_EQ(p.x, 0.f);
    EXPECT_LT(p.y, 3.f) << "falls again";
    // A speed of 1 over 10 steps of 0.02 is 0.2. If the velocity or impulse given while frozen had
    // been stored, the body would have gone much further.
    EXPECT_NEAR(p.z, 0.2f, 1e-3f);
    EXPECT_EQ(rb->transform()->rotation(), Quaternion(1.f, 0.f, 0.f, 0.f));
}

TEST_F(BodyMotion, FrozenRotationKeepsTheRotationScriptsGiveTheNode) {
    RigidBody* rb = Character("Player", {0.f, 0.f, 0.f});
    auto* mover = rb->gameObject()->AddComponent<SetVelocityMover>();
    mover->wanted = {0.f, 0.f, 3.f};
    Frames(5);
    // Freezing stops the simulation from turning the body, but a rotation written to the node must
    // still be accepted and kept.
    Quaternion turned = Euler(0.f, 90.f, 0.f);
    rb->transform()->SetRotation(turned);
    Frames(5);
    EXPECT_NEAR(std::fabs(glm::dot(rb->transform()->rotation(), turned)), 1.f, 1e-6f);
    EXPECT_GT(rb->transform()->position().z, 0.2f) << "turning the node does not stop the body";
}

TEST_F(BodyMotion, CollidersOnChildObjectsMoveWithTheBody) {
    RigidBody* rb = Character("Tractor", {0.f, 0.f, 0.f});
    rb->SetUseGravity(false);
    BoxCollider* blade = Box("Blade", {2.f, 1.f, 0.f}, Vector3(1.f), true, rb->gameObject());
    // The collider sits on a child object without a body, so the search has to go up to the
    // parent.
    EXPECT_EQ(blade->attachedRigidbody(), rb);
    Volume("Grass", {7.5f, 1.f, 0.f});
    rb->SetVelocity({5.f, 0.f, 0.f});
    Frames(50); // 5 units: the blade, 2 ahead, reaches the grass; the body does not
    // 5 units per second over 50 steps of 0.02 is 5 units, added to the blade's start at 2.
    EXPECT_NEAR(blade->transform()->position().x, 7.f, 1e-3f);
    EXPECT_TRUE(Logged("Blade<enter:Grass"));
    EXPECT_TRUE(Logged("Tractor<enter:Grass")) << "the body's object hears about its colliders";
    EXPECT_TRUE(Logged("Grass<enter:Blade"));
    // The grass is told about the collider that touched it, never about the body's object. The
    // body's object, in contrast, hears of what its child colliders touch.
    EXPECT_EQ(CountLogged("Grass<enter:Tractor"), 0);

    // A child with a body of its own is separate.
    GameObject* dog = Create("Dog", rb->gameObject());
    auto* dogBody = dog->AddComponent<RigidBody>();
    dogBody->SetIsKinematic(true);
    auto* dogBox = dog->AddComponent<BoxCollider>();
    // The nearest body going up the hierarchy wins, so the dog's own body takes the collider
    // although the tractor's is above it.
    EXPECT_EQ(dogBox->attachedRigidbody(), dogBody);
}

TEST_F(BodyMotion, ABodyAddedAfterItsCollidersTakesThemAndRemovingItLeavesThemStatic) {
    GameObject* go = Create("Crate");
    go->transform()->SetPosition({0.f, 5.f, 0.f});
    auto* box = go->AddComponent<BoxCollider>();
    Frames(5);
    EXPECT_EQ(go->transform()->position().y, 5.f) << "static without a body";
    auto* rb = go->AddComponent<RigidBody>();
    // Attachment happens as soon as the body is added; no frame is needed for colliders that were
    // already there.
    EXPECT_EQ(box->attachedRigidbody(), rb);
    Frames(5);
    float y = go->transform()->position().y;
    EXPECT_LT(y, 5.f) << "falls with its body";
    Destroy(rb);
    Frames(1);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    // Read again after the frame that carries out the Destroy, so that whatever the box did up to
    // then is left out of the comparison.
    y = go->transform()->position().y;
    Frames(5);
    EXPECT_EQ(go->transform()->position().y, y);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.f, 10.f, 0.f}, Vec3::down, 20.f, LayerMask::ALL, hit));
    EXPECT_EQ(hit.collider, box);
    // The default box is 1 high, so its top is half a unit above the node. The collider must have
    // stayed where the body left it, not where it was first created.
    EXPECT_NEAR(hit.point.y, y + 0.5f, 1e-4f);
}

TEST_F(BodyMotion, ReparentingAColliderUnderABodyAttachesIt) {
    RigidBody* rb = Character("Tractor", {0.f, 0.f, 0.f});
    rb->SetUseGravity(false);
    BoxCollider* seat = Box("Seat", {0.f, 3.f, 0.f}, Vector3(0.5f));
    Frames(1);
    EXPECT_EQ(seat->attachedRigidbody(), nullptr);
    // Only the parent changes here. The physics side has to notice this by itself and hand the
    // collider to the body.
    seat->transform()->SetParent(rb->transform());
    rb->SetVelocity({0.f, 0.f, 5.f});
    Frames(10);
    EXPECT_EQ(seat->attachedRigidbody(), rb);
    RaycastHit hit;
    // 10 frames at 5 units per second move the body, and the seat with it, by 1 along z, which is
    // where the ray goes down.
    ASSERT_TRUE(Physics::Raycast({0.f, 10.f, 1.f}, Vec3::down, 20.f, LayerMask::ALL, hit));
    EXPECT_EQ(hit.collider, seat) << "the seat went along";

    seat->transform()->SetParent(nullptr);
    Frames(10);
    EXPECT_EQ(seat->attachedRigidbody(), nullptr);
    // The body keeps its speed of 5, so a seat that was still attached would be at about z = 2
    // after these frames.
    EXPECT_NEAR(seat->transform()->position().z, 1.f, 1e-3f) << "left behind, static";
}

// --- Triggers ---

using SceneTriggers = PhysicsFixture;

TEST_F(SceneTriggers, BothSidesHearEnterAndExitOnce) {
    RigidBody* rb = Character("Player", {-5.f, 0.f, 0.f});
    auto* mover = rb->gameObject()->AddComponent<SetVelocityMover>();
    Volume("Cash", {0.f, 1.f, 0.f});
    mover->wanted = {6.f, 0.f, 0.f};
    // 6 units per second for 100 steps of 0.02 is 12 units, from x = -5 to 7, right through the
    // volume.
    Frames(100);
    std::vector<std::string> expected = {"Player<enter:Cash", "Cash<enter:Player", "Player<exit:Cash",
                                         "Cash<exit:Player"};
    EXPECT_EQ(log, expected) << "standing on the floor makes no callbacks";
}

TEST_F(SceneTriggers, EnterIsReportedAfterTheStepThatOverlaps) {
    RigidBody* rb = Character("Player", {0.f, 0.f, 0.f}, true);
    Volume("Zone", {5.f, 1.f, 0.f});
    Frames(2);
    EXPECT_TRUE(log.empty());
    rb->transform()->SetPosition({5.f, 0.f, 0.f}); // in Update, LateUpdate, a routine ...
    // Moving the node must not call anything by itself; overlaps are worked out in the step.
    EXPECT_TRUE(log.empty());
    Frames(1);
    EXPECT_TRUE(Logged("Player<enter:Zone"));
}

TEST_F(SceneTriggers, KinematicBodyWithATriggerColliderStillMeetsVolumes) {
    RigidBody* rb = Character("Player", {0.f, 0.f, 0.f}, true, true);
    Volume("Cash", {0.f, 1.f, 3.f});
    Frames(2);
    EXPECT_EQ(log, std::vector<std::string>({"Floor<enter:Player", "Player<enter:Floor"}))
        << "a trigger on a body also meets the solid floor it touches";
    // 20 moves of 0.25 cover 5 units, past the volume at z = 3. The small moves matter: overlap is
    // tested where each step ends, so one big jump could land beyond the volume.
    for (int i = 0; i < 20; ++i) {
        rb->transform()->Translate({0.f, 0.f, 0.25f});
        Frames(1);
    }
    EXPECT_TRUE(Logged("Cash<enter:Player"));
    EXPECT_TRUE(Logged("Player<enter:Cash"));
    EXPECT_TRUE(Logged("Cash<exit:Player"));
}

TEST_F(SceneTriggers, SwitchingToScriptedModeInsideAVolumeKeepsThePair) {
    RigidBody* rb = Character("Player", {0.f, 0.f, 0.f});
    Volume("Zone", {0.f, 1.f, 0.f}, Vector3(4.f));
    Frames(3);
    ASSERT_EQ(log, std::vector<std::string>({"Player<enter:Zone", "Zone<enter:Player"}));
    log.clear();
    // In both modes there is still a trigger, the zone, and a collider on a body, so the rules for
    // a pair hold throughout. The changes must be applied to the existing collider, since
    // registering it anew would send an exit and an enter.
    rb->SetIsKinematic(true);
    rb->GetComponent<CapsuleCollider>()->SetIsTrigger(true);
    Frames(3);
    rb->SetIsKinematic(false);
    rb->GetComponent<CapsuleCollider>()->SetIsTrigger(false);
    Frames(3);
    EXPECT_EQ(CountLogged("Zone<exit:Player") + CountLogged("Zone<enter:Player"), 0);
    // The floor is solid, so it makes a pair with the capsule just as long as the capsule is a
    // trigger itself.
    EXPECT_EQ(CountLogged("Player<enter:Floor"), 1) << "while it was a trigger";
    EXPECT_EQ(CountLogged("Player<exit:Floor"), 1) << "solid again";
}

// One way to end an active pair. The action gets both objects, and heard is the complete log, in
// order, expected after the next frame.
struct EndCase {
    const char* name;
    void (*end)(GameObject* player, GameObject* zone);
    std::vector<std::string> heard;
};

TEST_F(SceneTriggers, DisablingDeactivatingOrDestroyingEndsPairsWithExitsAtTheTriggerPhase) {
    const std::vector<std::string> both = {"Player<exit:Zone", "Zone<exit:Player"};
    const EndCase cases[] = {
        {"disable player collider",
         [](GameObject* p, GameObject*) { p->GetComponent<CapsuleCollider>()->SetEnabled(false); }, both},
        {"deactivate player", [](GameObject* p, GameObject*) { p->SetActive(false); }, both},
        {"disable zone collider", [](GameObject*, GameObject* z) { z->GetComponent<BoxCollider>()->SetEnabled(false); },
         both},
        {"deactivate zone", [](GameObject*, GameObject* z) { z->SetActive(false); }, both},
        // The destroyed side is not called; its partner is, so it holds nothing dead.
        {"destroy player", [](GameObject* p, GameObject*) { Destroy(p); }, {"Zone<exit:Player"}},
        {"destroy zone", [](GameObject*, GameObject* z) { Destroy(z); }, {"Player<exit:Zone"}},
    };
    float x = 0.f;
    for (const EndCase& c : cases) {
        x += 10.f;
        // Held through Ref because two of the cases destroy the object, while the clean-up at the
        // end of the loop goes through the same handles again.
        Ref<GameObject> player = Character("Player", {x, 0.f, 0.f}, true)->gameObject();
        Ref<GameObject> zone = Volume("Zone", {x, 1.f, 0.f})->gameObject();
        Frames(1);
        ASSERT_EQ(log.size(), 2u) << c.name;
        log.clear();
        c.end(player.get(), zone.get());
        // Exits wait for the trigger phase of the next frame, so code that disables or destroys
        // something is never interrupted by callbacks.
        EXPECT_TRUE(log.empty()) << c.name << ": nothing is called inside the caller's code";
        Frames(1);
        EXPECT_EQ(log, c.heard) << c.name;
        // The pair must be gone from the world as well, also when one side was destroyed and could
        // not be told.
        EXPECT_EQ(world()->triggerPairCount(), 0u) << c.name;
        log.clear();
        Frames(2);
        EXPECT_TRUE(log.empty()) << c.name << ": nothing more";
        Destroy(player.get());
        Destroy(zone.get());
        Frames(1);
        log.clear();
    }
}

TEST_F(SceneTriggers, ReenablingInsideAVolumeReportsAnEnter) {
    RigidBody* rb = Character("Player", {0.f, 0.f, 0.f}, true);
    BoxCollider* zone = Volume("Zone", {0.f, 1.f, 0.f});
    Frames(1);
    log.clear();
    // Off and on within one frame must not cancel out. The old pair ends and the collider starts a
    // new one, so listeners see an exit and then an enter.
    zone->SetEnabled(false);
    zone->SetEnabled(true);
    EXPECT_TRUE(log.empty());
    Frames(1);
    // The exits of the old pair go out first, then the new pair's enters.
    EXPECT_EQ(log, std::vector<std::string>(
                       {"Player<exit:Zone", "Zone<exit:Player", "Player<enter:Zone", "Zone<enter:Player"}));
    // This time the player is registered anew. That swaps the order of the enters, while the exits
    // still follow the old pair, in which the player's collider was the older one.
    rb->gameObject()->SetActive(false);
    rb->gameObject()->SetActive(true);
    log.clear();
    Frames(1);
    // Which side hears first follows creation order; the player's collider is newer now.
    EXPECT_EQ(log, std::vector<std::string>(
                       {"Player<exit:Zone", "Zone<exit:Player", "Zone<enter:Player", "Player<enter:Zone"}));
}

// A volume that switches itself off when someone comes in (a town hall's entrance).
class DisableOnEnter : public Component {
public:
    // Ends the pair from inside the callback that announces it, while the other side may still be
    // waiting for its enter.
    void OnTriggerEnter(Collider&) override { GetComponent<BoxCollider>()->SetEnabled(false); }
};

TEST_F(SceneTriggers, ExitsCausedByACallbackComeAfterTheEnterReachedBothSides) {
    Character("Player", {0.f, 0.f, 0.f}, true);
    BoxCollider* zone = Volume("Zone", {0.f, 1.f, 0.f});
    Volume("Other", {0.5f, 1.f, 0.f});
    zone->gameObject()->AddComponent<DisableOnEnter>();
    Frames(1);
    // The second volume's events may fall between these, so the order is checked on the entries
    // that mention the zone.
    std::vector<std::string> zoneEvents;
    for (const auto& e : log) {
        if (e.find("Zone") != std::string::npos) {
            zoneEvents.push_back(e);
        }
    }
    // One frame holds all four: both enters are delivered first, and the exits that a callback
    // caused follow in the same frame without waiting for another step.
    std::vector<std::string> expected = {"Player<enter:Zone", "Zone<enter:Player", "Player<exit:Zone",
                                         "Zone<exit:Player"};
    EXPECT_EQ(zoneEvents, expected);
    EXPECT_EQ(CountLogged("Player<enter:Other"), 1);
    EXPECT_EQ(CountLogged("Other<enter:Player"), 1);
}

class DeactivateOtherOnEnter : public Component {
public:
    // Switches off the partner's whole object, which ends its other pairs too, including those
    // whose enter is still in the queue.
    void OnTriggerEnter(Collider& other) override { other.gameObject()->SetActive(false); }
};

TEST_F(SceneTriggers, AnEnterNotYetDeliveredIsDroppedWhenACallbackEndsThePair) {
    // The pickup deactivates the player on the first enter; the second volume's enter, computed in
    // the same step, must not reach anyone, and no exit for it either.
    RigidBody* rb = Character("Player", {0.f, 0.f, 0.f}, true);
    // A is created before B, so its pair is delivered first and the player is already inactive
    // when B's turn comes.
    BoxCollider* a = Volume("A", {0.f, 1.f, 0.f});
    Volume("B", {0.2f, 1.f, 0.f});
    a->gameObject()->AddComponent<DeactivateOtherOnEnter>();
    Frames(1);
    EXPECT_FALSE(rb->gameObject()->activeSelf());
    EXPECT_FALSE(Logged("B<enter:Player"));
    EXPECT_FALSE(Logged("B<exit:Player"));
    // A did hear the enter, so it is owed an exit. B heard nothing, and an exit without an enter
    // would break the pairing that listeners count on.
    EXPECT_TRUE(Logged("A<exit:Player"));
}

TEST_F(SceneTriggers, StaticCollidersNeverPairAndSolidsNeedNoCallbacks) {
    // A, B and the wall overlap one another, but none of them has a body, and a pair needs at
    // least one collider on a body.
    Volume("A", {0.f, 1.f, 0.f});
    Volume("B", {0.5f, 1.f, 0.f});
    Box("Wall", {0.f, 1.f, 0.5f}, Vector3(1.f));
    RigidBody* rb = Character("Player", {0.f, 0.f, 5.f});
    rb->gameObject()->AddComponent<SetVelocityMover>()->wanted = {0.f, 0.f, -3.f};
    Frames(60);
    EXPECT_GT(rb->transform()->position().z, 1.f - 0.05f) << "stopped by the wall";
    EXPECT_FALSE(Logged("A<enter:B"));
    EXPECT_FALSE(Logged("Player<enter:Wall"));
}

TEST_F(SceneTriggers, LayersFilterPairs) {
    RigidBody* rb = Character("Player", {0.f, 0.f, 0.f}, true);
    BoxCollider* item = Volume("Item", {0.f, 1.f, 0.f});
    item->gameObject()->SetLayer(3);
    BoxCollider* sensor = Volume("Sensor", {0.f, 1.f, 0.f});
    sensor->gameObject()->SetLayer(4);
    BoxCollider* dogSensor = Volume("DogSensor", {0.f, 1.f, 0.f});
    dogSensor->gameObject()->SetLayer(4);
    RigidBody* dog = Character("Dog", {0.f, 0.f, 0.f}, true);
    // Puts the dog on layer 0 so that it differs from the player at the same spot: the item on
    // layer 3 accepts the dog and refuses the player, and the sensor on layer 4 does the opposite.
    dog->gameObject()->SetLayer(0);
    Frames(1);
    EXPECT_FALSE(Logged("Item<enter:Player"));
    EXPECT_TRUE(Logged("Sensor<enter:Player"));
    EXPECT_FALSE(Logged("Sensor<enter:Dog")) << "a sensor admits only the player";
    EXPECT_TRUE(Logged("Item<enter:Dog"));

    // A layer changed at run time is seen at the next step.
    log.clear();
    // The player now has the dog's layer, so its results turn round: the sensor's pair ends and
    // the item's begins, although nothing has moved.
    rb->gameObject()->SetLayer(0);
    Frames(1);
    EXPECT_TRUE(Logged("Sensor<exit:Player"));
    EXPECT_TRUE(Logged("Item<enter:Player"));
}

// --- Ray casts ---

using SceneRays = PhysicsFixture;

TEST_F(SceneRays, MasksTriggersAndObjectsBuiltThisFrame) {
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), 1);
    // An unknown name gives -1, so check the result before shifting by it.
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    // GetMask turns names into bits: layers 1 and 4 give 2 + 16 = 18.
    EXPECT_EQ(LayerMask::GetMask("Ground", "Sensor"), (1u << 1) | (1u << 4));
    Frames(1);
    // Built and placed after the last step, before any other: a field laying out its plants.
    BoxCollider* outside = Box("Outside", {3.f, 0.5f, 0.f}, Vector3(1.f));
    outside->gameObject()->SetLayer(3);
    Volume("Zone", {0.f, 2.f, 0.f});
    struct Case {
        Vector3 origin;
        uint32_t mask;
        QueryTriggerInteraction triggers;
        const char* expected;
        float y;
    };
    // With triggers ignored, the ray at x = 0 passes through the zone to the floor; with Collide
    // it stops at the zone's top. At x = 3 the box's top is 0.5 + 0.5 = 1, and the Ground mask
    // lets the ray go on to the floor below. A null name means that no hit is expected, and y is
    // then unused.
    const Case cases[] = {
        {{0.f, 10.f, 0.f}, LayerMask::GetMask("Ground"), QueryTriggerInteraction::Ignore, "Floor", 0.f},
        {{0.f, 10.f, 0.f}, LayerMask::ALL, QueryTriggerInteraction::Ignore, "Floor", 0.f},
        {{0.f, 10.f, 0.f}, LayerMask::ALL, QueryTriggerInteraction::Collide, "Zone", 3.f},
        {{3.f, 10.f, 0.f}, LayerMask::ALL, QueryTriggerInteraction::Ignore, "Outside", 1.f},
        {{3.f, 10.f, 0.f}, LayerMask::GetMask("Ground"), QueryTriggerInteraction::Ignore, "Floor", 0.f},
        {{3.f, 10.f, 0.f}, LayerMask::GetMask("Player"), QueryTriggerInteraction::Ignore, nullptr, 0.f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool got = Physics::Raycast(c.origin, Vec3::down, 12.f, c.mask, hit, c.triggers);
        ASSERT_EQ(got, c.expected != nullptr) << c.origin.x << " " << c.mask;
        if (got) {
            EXPECT_EQ(hit.collider->gameObject()->name(), c.expected);
            EXPECT_NEAR(hit.point.y, c.y, 1e-4f);
            EXPECT_NEAR(hit.distance, 10.f - c.y, 1e-4f);
            EXPECT_EQ(hit.transform(), hit.collider->transform());
        }
    }
    // The floor is 10 below the start and the reach is 9. This overload returns the answer without
    // filling in a hit.
    EXPECT_FALSE(Physics::Raycast({0.f, 10.f, 0.f}, Vec3::down, 9.f, LayerMask::GetMask("Ground"))) << "out of reach";
    outside->transform()->SetPosition({30.f, 0.5f, 0.f});
    // Carries the moved node over to the simulation without running a step, so that the ray below
    // sees the new place.
    Physics::SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3.f, 10.f, 0.f}, Vec3::down, 12.f, LayerMask::ALL, hit));
    EXPECT_EQ(hit.collider, floor) << "moved away";
}

TEST_F(SceneRays, StaticCollidersFollowTheirParentsLayerAndFieldsBetweenSteps) {
    GameObject* shelf = Create("Shelf");
    BoxCollider* box = Box("Box", {0.f, 1.f, 0.f}, Vector3(1.f), false, shelf);
    Frames(1);
    // True when the box itself is the nearest hit. A ray that passes it and reaches the floor
    // counts as false.
    auto hitAt = [&](float x, uint32_t mask) {
        RaycastHit hit;
        return Physics::Raycast({x, 10.f, 0.f}, Vec3::down, 20.f, mask, hit) && hit.collider == box;
    };
    ASSERT_TRUE(hitAt(0.f, LayerMask::ALL));
    shelf->transform()->SetPosition({5.f, 0.f, 0.f}); // only the parent moves
    Frames(1);
    EXPECT_FALSE(hitAt(0.f, LayerMask::ALL));
    EXPECT_TRUE(hitAt(5.f, LayerMask::ALL));
    box->gameObject()->SetLayer(3);
    Frames(1);
    EXPECT_TRUE(hitAt(5.f, LayerMask::GetMask("Item")));
    // The box has left its old layer: it must not answer to both the old mask and the new one.
    EXPECT_FALSE(hitAt(5.f, LayerMask::GetMask("Default")));
}

// --- Shapes ---

TEST(ColliderBounds, FollowCentreSizeScaleAndRotation) {
    // A plain runtime is enough here, as bounds are worked out from the node and the shape without
    // running a frame.
    Runtime runtime;
    Scene* scene = runtime.activeScene();
    GameObject* go = scene->CreateGameObject("Field");
    go->transform()->SetPosition({10.f, 0.f, 5.f});
    go->transform()->SetLocalScale({2.f, 1.f, 3.f});
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({1.f, 2.f, 1.f});
    box->SetCenter({0.5f, 0.f, 0.f});
    Bounds b = box->bounds();
    // The centre offset is scaled too: 10 + 0.5 x 2 = 11. The size is multiplied per axis: 1 x 2,
    // 2 x 1 and 1 x 3.
    EXPECT_TRUE(Approximately(b.center, {11.f, 0.f, 5.f}));
    EXPECT_TRUE(Approximately(b.size(), {2.f, 2.f, 3.f}));
    go->transform()->SetRotation(Euler(0.f, 90.f, 0.f));
    b = box->bounds();
    // A quarter turn about y takes the offset from +x to -z, so the centre moves from (11, 0, 5)
    // to (10, 0, 4) and the x and z extents change places.
    EXPECT_TRUE(Approximately(b.center, {10.f, 0.f, 4.f})) << b.center.x << " " << b.center.z;
    EXPECT_TRUE(Approximately(b.size(), {3.f, 2.f, 2.f}));

    GameObject* c = scene->CreateGameObject("Capsule");
    c->transform()->SetLocalScale({2.f, 2.f, 1.f});
    auto* capsule = c->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(3.f);
    b = capsule->bounds();
    // The radius uses the larger of the x and z scales, 0.5 x 2 = 1, so the capsule stays round
    // and is 2 wide even along z, where the scale is 1. The height becomes 3 x 2 = 6.
    EXPECT_TRUE(Approximately(b.size(), {2.f, 6.f, 2.f}));
    c->transform()->SetRotation(Euler(0.f, 0.f, 90.f));
    b = capsule->bounds();
    // Turned about z the capsule lies along x, so the 6 moves from y to x.
    EXPECT_TRUE(Approximately(b.size(), {6.f, 2.f, 2.f}));
}

TEST_F(SceneRays, ShapeEditsAndScaleReachTheWorld) {
    BoxCollider* box = Box("Box", {0.f, 1.f, 0.f}, Vector3(1.f));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.f, 10.f, 0.f}, Vec3::down, 20.f, LayerMask::ALL, hit));
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-4f);
    box->SetSize({1.f, 4.f, 1.f});
    ASSERT_TRUE(Physics::Raycast({0.f, 10.f, 0.f}, Vec3::down, 20.f, LayerMask::ALL, hit));
    // The setter reaches the world with no step or sync in between: half of 4 above the centre at
    // 1 is 3.
    EXPECT_NEAR(hit.point.y, 3.f, 1e-4f);
    box->transform()->SetLocalScale({1.f, 2.f, 1.f});
    // A scale set on the node, unlike a collider setter, is passed on by an explicit sync. The
    // height is then 4 x 2 = 8 and the top 1 + 4 = 5.
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0.f, 10.f, 0.f}, Vec3::down, 20.f, LayerMask::ALL, hit));
    EXPECT_NEAR(hit.point.y, 5.f, 1e-4f);
    box->SetCenter({0.f, 1.f, 0.f}); // local units: 2 world units up
    ASSERT_TRUE(Physics::Raycast({0.f, 10.f, 0.f}, Vec3::down, 20.f, LayerMask::ALL, hit));
    // 1 for the node, 1 x 2 for the scaled centre and 4 for half the height make 7.
    EXPECT_NEAR(hit.point.y, 7.f, 1e-4f);
}

} // namespace
} // namespace meadow::test
