/*
 * Drives navigation agents over meshes built from a scene's colliders and checks what they do
 * frame by frame. A typical test places boxes, adds a surface and an agent through the fixture,
 * sets a destination, then runs frames until the agent arrives or a limit is reached. Positions
 * are compared on the ground plane, and warnings are checked by counting lines in the log buffer.
 * The later tests change or destroy agents, surfaces and the runtime in the middle of a walk,
 * where raw pointers may no longer be used and references tell what is left.
 */
#include "NavFixture.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace meadow::test {
namespace {

float Horizontal(const Vector3& a, const Vector3& b) {
    return std::sqrt(SqrHorizontalDistance(a, b));
}

// Tests the footprint only, so height plays no part. The margin widens the box on each side:
// extents of 1 and 2 with a margin of 0.1 accept |x| < 1.1 and |z| < 2.1 around the centre. A
// point exactly on the widened edge counts as outside.
bool InBox(const BoxCollider* box, const Vector3& p, float margin) {
    Bounds b = box->bounds();
    return std::abs(p.x - b.center.x) < b.extents.x + margin && std::abs(p.z - b.center.z) < b.extents.z + margin;
}

// Counts matching lines, not matches within a line, since each comparison adds 0 or 1. It reads
// the whole buffer, so counts build up during a test: a second warning is expected as 2, not as 1
// more.
int CountLog(const std::string& fragment) {
    int n = 0;
    for (const LogLine& line : Log::Buffer()) {
        n += line.text.find(fragment) != std::string::npos;
    }
    return n;
}

using NavAgentWalk = NavFixture;

TEST_F(NavAgentWalk, ArrivesWithinItsStoppingDistanceAroundTheTable) {
    for (float stopping : {0.f, 1.5f}) {
        SCOPED_TRACE(stopping);
        // Each stopping distance needs a new scene, or the second round would start with the first
        // round's table, surface and agent. The first round also replaces the scene the test
        // framework had just set up.
        TearDown();
        SetUp();
        BoxCollider* table = Table("Table", {0.f, 0.f, 0.f}, {3.f, 0.8f, 2.f});
        Surface();
        NavAgent* agent = Agent("Visitor", {-6.f, 0.f, 0.f});
        agent->SetStoppingDistance(stopping);
        const Vector3 goal{6.f, 0.f, 0.f};
        ASSERT_TRUE(agent->SetDestination(goal));
        EXPECT_FALSE(agent->HasArrived());

        float closest = std::numeric_limits<float>::infinity();
        bool turnedTowardTheWay = false;
        int frames = 0;
        for (; frames < 600 && !agent->HasArrived(); ++frames) {
            Frames(1);
            const Vector3 p = agent->transform()->position();
            // The agent's centre must stay at least half a radius off the table, which leaves some
            // room for cutting a corner closely.
            EXPECT_FALSE(InBox(table, p, agent->radius() * 0.5f)) << "walked into the table at " << p.x << "," << p.z;
            closest = std::min(closest, Horizontal(p, goal));
            Vector3 v = agent->velocity();
            // The speed check comes first so that a zero velocity is never normalized. A dot
            // product above 0.95 means facing within about 18 degrees of the movement, and one
            // such frame is enough.
            if (glm::length(v) > 1.f && glm::dot(agent->transform()->forward(), glm::normalize(v)) > 0.95f) {
                turnedTowardTheWay = true;
            }
            // The converse of arriving: an agent that has not arrived must still be farther away
            // than its reach. The first six frames, 0 to 5, are left out of the check.
            if (!agent->HasArrived() && frames > 5) {
                EXPECT_GT(agent->remainingDistance(), std::max(stopping, 0.05f) - 1e-3f);
            }
        }
        ASSERT_TRUE(agent->HasArrived()) << "after " << frames << " frames";
        EXPECT_FALSE(agent->pathPending());
        // A stopping distance of 0 still gets a reach of 0.05, as an exact hit on the goal cannot
        // be expected; 1.5 stays 1.5.
        const float reach = std::max(stopping, 0.05f);
        EXPECT_LE(agent->remainingDistance(), reach + 1e-3f);
        EXPECT_LE(Horizontal(agent->transform()->position(), goal), reach + 0.01f);
        // With 1.5 the agent must rest more than 0.75 from the goal, so walking on to the goal
        // fails. With 0 this only rules out the exact goal position.
        EXPECT_GT(Horizontal(agent->transform()->position(), goal), stopping * 0.5f) << "stops short, not on the goal";
        EXPECT_TRUE(turnedTowardTheWay);
        // It comes to rest where it arrived.
        Seconds(2.f);
        EXPECT_LT(glm::length(agent->velocity()), 0.05f);
        EXPECT_TRUE(agent->HasArrived());
    }
}

// The two walk in opposite directions on lines only 0.2 apart, so they would collide if neither
// gave way.
TEST_F(NavAgentWalk, TwoAgentsCrossingKeepApart) {
    Surface();
    NavAgent* a = Agent("A", {-6.f, 0.f, 0.1f});
    NavAgent* b = Agent("B", {6.f, 0.f, -0.1f});
    a->SetDestination({6.f, 0.f, 0.1f});
    b->SetDestination({-6.f, 0.f, -0.1f});
    float closest = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 900 && !(a->HasArrived() && b->HasArrived()); ++i) {
        Frames(1);
        // The gap is sampled after every frame because the closest moment falls in the middle of
        // the walk, not at its end.
        closest = std::min(closest, Horizontal(a->transform()->position(), b->transform()->position()));
    }
    EXPECT_TRUE(a->HasArrived());
    EXPECT_TRUE(b->HasArrived());
    // Touching agents are one sum of radii apart; a tenth of that is allowed as overlap.
    EXPECT_GT(closest, (a->radius() + b->radius()) * 0.9f);
}

// Game code often sets its destination every frame: that must not restart the way every frame.
class Follower : public Behaviour {
public:
    Vector3 goal{0.f};
    int restarts = 0; // frames whose call took an arrival back
    // Arrival is read just before and just after the call, so only an arrival that this very call
    // took back is counted.
    void Update() override {
        NavAgent* agent = GetComponent<NavAgent>();
        const bool arrived = agent->HasArrived();
        agent->SetDestination(goal);
        restarts += arrived && !agent->HasArrived();
    }
};

TEST_F(NavAgentWalk, TheSameDestinationEveryFrameStillArrives) {
    Table("Table", {0.f, 0.f, 0.f}, {2.f, 1.f, 3.f});
    Surface();
    NavAgent* agent = Agent("Visitor", {-6.f, 0.f, 0.f});
    auto* follower = agent->gameObject()->AddComponent<Follower>();
    // Set before the first frame, since the follower would otherwise send the agent to its default
    // goal at the origin.
    follower->goal = {6.f, 0.f, 0.f};
    Frames(1);
    EXPECT_FALSE(agent->pathPending()) << "planned once, not again each frame";
    EXPECT_TRUE(WalkUntilArrived(agent, 8.f));
    // A restart can only be counted once the agent has arrived, so the calls must go on for a
    // while after that.
    Frames(30);
    EXPECT_TRUE(agent->HasArrived());
    EXPECT_EQ(follower->restarts, 0);
}

TEST_F(NavAgentWalk, StoppedKeepsItsDestinationAndGoesOnWhenReleased) {
    Surface();
    NavAgent* agent = Agent("Visitor", {-6.f, 0.f, 0.f});
    agent->SetDestination({6.f, 0.f, 0.f});
    Seconds(1.f);
    agent->SetIsStopped(true);
    // Time to brake. Only then is the position taken that must hold for the next half second.
    Seconds(1.5f);
    const Vector3 held = agent->transform()->position();
    Seconds(0.5f);
    EXPECT_LT(Horizontal(agent->transform()->position(), held), 0.01f);
    EXPECT_FALSE(agent->HasArrived());
    // The way is a straight line along x, so what remains is the difference in x: held at -3 it
    // would be 9.
    EXPECT_NEAR(agent->remainingDistance(), 6.f - held.x, 0.05f);
    agent->SetIsStopped(false);
    EXPECT_TRUE(WalkUntilArrived(agent, 10.f));
}

TEST_F(NavAgentWalk, WarpAndMovesByHandReplanFromTheNewPlace) {
    BoxCollider* table = Table("Table", {0.f, 0.f, 4.f}, {2.f, 1.f, 2.f});
    Surface();
    NavAgent* agent = Agent("Visitor", {-6.f, 0.f, 0.f});
    agent->SetDestination({6.f, 0.f, 0.f});
    Frames(2);
    EXPECT_TRUE(agent->Warp({0.5f, 0.f, 4.2f})) << "into the table it lands on the mesh beside it";
    const Vector3 placed = agent->transform()->position();
    EXPECT_FALSE(InBox(table, placed, 0.3f)) << placed.x << "," << placed.z;
    EXPECT_TRUE(agent->hasDestination());
    Frames(1);
    // The destination lies at z 0 and the landing place beside the table has a larger z, so a
    // falling z shows that the walk was resumed.
    EXPECT_LT(agent->transform()->position().z, placed.z) << "heading for the destination from there";

    // Moved through the transform this time, not by Warp. The tolerance of 0.2 below leaves room
    // for one frame of walking but not for being pulled back to the old place.
    agent->transform()->SetPosition({0.f, 0.f, -6.f});
    Frames(1);
    EXPECT_LT(Horizontal(agent->transform()->position(), {0.f, 0.f, -6.f}), 0.2f);
    EXPECT_TRUE(WalkUntilArrived(agent, 10.f));
    EXPECT_LT(Horizontal(agent->transform()->position(), {6.f, 0.f, 0.f}), 0.06f);
}

TEST_F(NavAgentWalk, RebuildingAfterTheSceneChangedKeepsAgentsGoing) {
    NavSurface* surface = Surface();
    NavAgent* agent = Agent("Visitor", {-6.f, 0.f, 0.f});
    agent->SetDestination({6.f, 0.f, 0.f});
    Frames(1);
    const size_t before = surface->triangleCount();
    // Put across the straight way of an agent that is already walking, so it must take a new path
    // after the rebuild.
    BoxCollider* table = Table("Table", {0.f, 0.f, 0.f}, {2.f, 1.f, 4.f});
    EXPECT_EQ(surface->triangleCount(), before) << "the mesh changes only on request";
    ASSERT_TRUE(surface->Build());
    EXPECT_GT(surface->triangleCount(), before);
    for (int i = 0; i < 600 && !agent->HasArrived(); ++i) {
        Frames(1);
        ASSERT_FALSE(InBox(table, agent->transform()->position(), 0.1f));
    }
    EXPECT_TRUE(agent->HasArrived());
}

TEST_F(NavAgentWalk, OnlyWalkableAndObstacleLayersCount) {
    // An item crate on its own layer is not in the way; a trigger on the obstacle layer is not either.
    Box("Crate", {0.f, 0.5f, 0.f}, Vector3(1.f), ITEM);
    Box("Zone", {0.f, 0.5f, 3.f}, Vector3(1.f), OBSTACLE)->SetIsTrigger(true);
    NavSurface* surface = Surface();
    std::vector<Vector3> path;
    ASSERT_TRUE(surface->FindPath({-5.f, 0.f, 0.f}, {5.f, 0.f, 0.f}, path));
    // Two points are just the start and the end, meaning a straight line with no corner around the
    // crate; the same holds for the zone below.
    EXPECT_EQ(path.size(), 2u);
    ASSERT_TRUE(surface->FindPath({-5.f, 0.f, 3.f}, {5.f, 0.f, 3.f}, path));
    EXPECT_EQ(path.size(), 2u);
    // A floor outside the volume is not in the mesh.
    Box("FarFloor", {40.f, -0.5f, 0.f}, {10.f, 1.f, 10.f}, GROUND);
    // Without this rebuild the next check would prove nothing, because the mesh would date from
    // before the far floor existed.
    ASSERT_TRUE(surface->Build());
    Vector3 nearest;
    EXPECT_FALSE(surface->SamplePosition({40.f, 0.f, 0.f}, nearest));
}

TEST_F(NavAgentWalk, BuiltFromASceneFile) {
    // The text has no floor; the ground to walk on is the one the fixture provides.
    ASSERT_TRUE(LoadSceneText(R"({"objects": [
        {"name": "Restaurant", "components": [{"type": "NavSurface", "fields": {"size": [16, 6, 16], "agentRadius": 0.3}}]},
        {"name": "Table", "layer": "Obstacle", "transform": {"position": [0, 0.5, 0]},
         "components": [{"type": "BoxCollider", "fields": {"size": [2, 1, 2]}}]},
        {"name": "Visitor", "transform": {"position": [-4, 0, 0]},
         "components": [{"type": "NavAgent", "fields": {"speed": 5, "stoppingDistance": 0.5}}]}]})"));
    auto* agent = FindObjectOfType<NavAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->speed(), 5.f);
    ASSERT_TRUE(agent->SetDestination({4.f, 0.f, 0.f}));
    EXPECT_TRUE(WalkUntilArrived(agent, 5.f));
    EXPECT_TRUE(FindObjectOfType<NavSurface>()->isBuilt());
    EXPECT_EQ(FindObjectOfType<NavSurface>()->agentRadius(), 0.3f);
}

TEST_F(NavAgentWalk, WithNobodyWalkingTheMeshIsMadeFromTheSceneOfItsFirstFrame) {
    // The build starts at the first frame and comes in when first asked for: a table put down
    // after that frame is not in the mesh until a rebuild, as when the mesh was made at once.
    NavSurface* surface = Surface();
    Frames(2);
    Table("Table", {0.f, 0.f, 0.f}, {2.f, 1.f, 4.f});
    std::vector<Vector3> path;
    ASSERT_TRUE(surface->FindPath({-5.f, 0.f, 0.f}, {5.f, 0.f, 0.f}, path));
    // Still a straight line, right through the place where the table now stands. After the rebuild
    // the path needs at least one corner more.
    EXPECT_EQ(path.size(), 2u);
    ASSERT_TRUE(surface->Build());
    ASSERT_TRUE(surface->FindPath({-5.f, 0.f, 0.f}, {5.f, 0.f, 0.f}, path));
    EXPECT_GT(path.size(), 2u);
    // An agent that comes later finds the mesh.
    NavAgent* agent = Agent("Visitor", {-6.f, 0.f, 0.f});
    Frames(1);
    ASSERT_TRUE(agent->SetDestination({6.f, 0.f, 0.f}));
    EXPECT_TRUE(WalkUntilArrived(agent, 10.f));
}

TEST_F(NavAgentWalk, ASurfaceOrTheRuntimeGoingWhileItsMeshIsMadeIsClean) {
    NavSurface* first = Surface();
    Frames(1);
    // Destroyed one frame after the surface was made, when its build has been started but nothing
    // has asked for the mesh yet.
    Destroy(first->gameObject());
    Frames(1);
    EXPECT_EQ(nav()->surfaceCount(), 0u);
    Surface();
    Frames(1);
    runtime.reset(); // waits for the build under way
    runtime = std::make_unique<Runtime>();
}

using NavAgentWithoutSurface = NavFixture;

TEST_F(NavAgentWithoutSurface, WarnsOnceAndStaysPut) {
    NavAgent* agent = Agent("Lost", {1.f, 0.f, 2.f});
    EXPECT_TRUE(agent->SetDestination({5.f, 0.f, 5.f})) << "kept until a surface takes it on";
    EXPECT_FALSE(agent->isOnNavMesh());
    Frames(10);
    EXPECT_EQ(CountLog("NavAgent Lost: the scene has no NavSurface"), 1);
    EXPECT_EQ(agent->transform()->position(), Vector3(1.f, 0.f, 2.f));
    EXPECT_EQ(agent->velocity(), Vector3(0.f));
    EXPECT_FALSE(agent->HasArrived());

    // Disabling takes the agent out of the crowd. That drops its destination and lets it warn once
    // more when enabled again.
    agent->SetEnabled(false);
    agent->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(CountLog("NavAgent Lost"), 2) << "once per enable";
    EXPECT_FALSE(agent->hasDestination()) << "leaving the crowd forgets the destination";

    // A surface that appears later takes it on, with its destination.
    agent->SetDestination({5.f, 0.f, 5.f});
    Frames(1);
    Surface();
    EXPECT_TRUE(WalkUntilArrived(agent, 5.f));
    // Still 2: setting a destination and waiting another frame without a surface did not repeat
    // the warning.
    EXPECT_EQ(CountLog("NavAgent Lost"), 2);
}

TEST_F(NavAgentWithoutSurface, AFailedBuildSaysWhichSurfaceAndWhy) {
    // Moves every object already in the scene to the item layer before the surface exists, so the
    // build meets colliders but none that is walkable.
    runtime->activeScene()->Visit([](GameObject* go) {
        go->SetLayer(ITEM);
        return true;
    });
    NavSurface* surface = Surface();
    NavAgent* agent = Agent("Visitor", {0.f, 0.f, 0.f});
    Frames(1);
    EXPECT_FALSE(surface->isBuilt());
    EXPECT_EQ(CountLog("NavSurface Surface: no walkable collider within its volume"), 1);
    // The agent has its own message here, different from the one for a scene with no surface at
    // all.
    EXPECT_EQ(CountLog("NavAgent Visitor: no built NavSurface holds it"), 1);
    EXPECT_FALSE(agent->isOnNavMesh());
}

TEST_F(NavAgentWithoutSurface, MovedIntoASurfacesVolumeItJoinsItsCrowd) {
    Surface({10.f, 6.f, 10.f});
    NavAgent* agent = Agent("Outside", {8.f, 0.f, 0.f});
    Frames(1);
    EXPECT_EQ(CountLog("NavAgent Outside: no built NavSurface holds it"), 1);
    EXPECT_FALSE(agent->isOnNavMesh());
    // The volume reaches from -5 to 5 in x, so 8 was outside and 3 is inside. A plain move is
    // enough to join; no Warp or enabling is needed.
    agent->transform()->SetPosition({3.f, 0.f, 0.f});
    agent->SetDestination({-3.f, 0.f, 0.f});
    Frames(1);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(WalkUntilArrived(agent, 5.f));
    EXPECT_TRUE(agent->Warp({7.f, 0.f, 0.f})) << "beside the volume, onto the nearest point of its mesh";
    EXPECT_LT(agent->transform()->position().x, 5.f);
}

TEST_F(NavAgentWithoutSurface, AnAgentFarFromTheMeshSaysSoUntilWarpedOntoIt) {
    Surface();
    NavAgent* agent = Agent("Floating", {0.f, 4.9f, 0.f});
    agent->SetDestination({5.f, 0.f, 0.f});
    Frames(5);
    EXPECT_EQ(CountLog("NavAgent Floating: too far from the mesh of NavSurface Surface"), 1);
    EXPECT_EQ(agent->transform()->position(), Vector3(0.f, 4.9f, 0.f));
    EXPECT_TRUE(agent->Warp({0.f, 0.f, 0.f}));
    // The destination was set while the agent hung too far above the mesh, and it is still
    // followed after the warp.
    EXPECT_TRUE(WalkUntilArrived(agent, 5.f));
}

// Runs an action in a frame hook on a chosen frame: changes made from callbacks while agents walk.
class Saboteur : public Behaviour {
public:
    std::function<void()> action;
    // Counts down by one per tick, so 3 acts on the third tick. It then goes below zero and the
    // action does not run again.
    int atFrame = 3;
    bool late = false;
    void Update() override {
        if (!late) {
            Tick();
        }
    }
    void LateUpdate() override {
        if (late) {
            Tick();
        }
    }

private:
    void Tick() {
        if (--atFrame == 0 && action) {
            action();
        }
    }
};

using NavCallbacks = NavFixture;

// Each case runs once from Update and once from LateUpdate, with A as the target and B as the
// bystander whose walk should go on unless the surface goes too.
TEST_F(NavCallbacks, ChangesFromCallbacksAreSafe) {
    struct Case {
        const char* name;
        std::function<void(NavSurface*, NavAgent*, NavAgent*)> action;
        bool firstKeepsWalking; // the first agent still moves after the action
        bool secondArrives;
    };
    const Case cases[] = {
        {"disable an agent", [](NavSurface*, NavAgent* a, NavAgent*) { a->SetEnabled(false); }, false, true},
        {"destroy an agent's object", [](NavSurface*, NavAgent* a, NavAgent*) { Destroy(a->gameObject()); }, false,
         true},
        {"destroy an agent component", [](NavSurface*, NavAgent* a, NavAgent*) { Destroy(a); }, false, true},
        {"disable and enable an agent",
         [](NavSurface*, NavAgent* a, NavAgent*) {
             // Enabled again, A is back in the crowd but without its destination, so it is
             // expected to stand still.
             a->SetEnabled(false);
             a->SetEnabled(true);
         },
         false, true},
        {"destroy the surface", [](NavSurface* s, NavAgent*, NavAgent*) { Destroy(s->gameObject()); }, false, false},
        {"deactivate the surface", [](NavSurface* s, NavAgent*, NavAgent*) { s->gameObject()->SetActive(false); },
         false, false},
        {"rebuild the surface", [](NavSurface* s, NavAgent*, NavAgent*) { s->Build(); }, true, true},
        {"destroy both agents and the surface",
         [](NavSurface* s, NavAgent* a, NavAgent* b) {
             // The surface is destroyed between the two agents, and A loses only its component
             // while its object stays.
             Destroy(b->gameObject());
             Destroy(s->gameObject());
             Destroy(a);
         },
         false, false},
        {"an agent destroys itself on enabling",
         [](NavSurface*, NavAgent* a, NavAgent*) {
             a->SetEnabled(false);
             a->SetEnabled(true);
             // Called in the same callback that enabled the agent, before another frame could
             // pass.
             Destroy(a->gameObject());
         },
         false, true},
    };
    for (bool late : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (late ? " in LateUpdate" : " in Update"));
            TearDown();
            SetUp();
            NavSurface* surface = Surface();
            NavAgent* a = Agent("A", {-6.f, 0.f, 2.f});
            NavAgent* b = Agent("B", {-6.f, 0.f, -2.f});
            a->SetDestination({6.f, 0.f, 2.f});
            b->SetDestination({6.f, 0.f, -2.f});
            // The action may free the agents, which leaves a and b dangling. From here on only
            // these references are asked, and they turn empty when their object is freed.
            Ref<NavAgent> refA(a);
            Ref<NavAgent> refB(b);
            auto* saboteur = Create("Saboteur")->AddComponent<Saboteur>();
            saboteur->late = late;
            saboteur->action = [&] { c.action(surface, a, b); };
            // The action runs in the third frame, and one more passes before A's position is
            // taken.
            Frames(4);
            const Vector3 aAt = refA ? refA->transform()->position() : Vector3(0.f);
            Frames(60);
            if (refA && refA->isActiveAndEnabled()) {
                // Compared as a flag, so the check fails both when A should walk and stands, and
                // when it should stand and walks. Cases that leave A disabled or destroyed skip
                // it.
                EXPECT_EQ(Horizontal(refA->transform()->position(), aAt) > 0.1f, c.firstKeepsWalking);
            }
            if (refB) {
                Seconds(5.f);
                EXPECT_EQ(refB->HasArrived(), c.secondArrives);
            }
            // Agents that are still enabled stay registered even when their surface is gone, so
            // destroying only the surface leaves a count of 2.
            EXPECT_EQ(nav()->agentCount(),
                      static_cast<size_t>((refA && refA->isActiveAndEnabled()) + (refB && refB->isActiveAndEnabled())));
        }
    }
}

TEST_F(NavCallbacks, TearingDownTheRuntimeWithAgentsWalkingIsClean) {
    Surface();
    NavAgent* agent = Agent("A", {-6.f, 0.f, 0.f});
    agent->SetDestination({6.f, 0.f, 0.f});
    Frames(3);
    runtime.reset();
    runtime = std::make_unique<Runtime>();
}

} // namespace
} // namespace meadow::test
