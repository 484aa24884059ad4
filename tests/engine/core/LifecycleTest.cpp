/*
 * Pins down the order and number of lifecycle callbacks as objects are created, switched on and
 * off, destroyed and carried between scenes. Tracer appends its tag and the callback name to one
 * global trace, and the tests compare that trace with the expected sequence. Most tests run a
 * frame or clear the trace first, so that only the callbacks under test remain. Later tests cover
 * searches, delayed construction and reparenting.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"
#include "support/SceneFixture.h"

#include <string>
#include <vector>

namespace meadow {
namespace {

// Shared by all Tracers and by all tests here, so SetUp empties it before each test.
std::vector<std::string> g_trace;

class Tracer : public Behaviour {
public:
    // AddComponent runs Awake and OnEnable before the caller can set a tag, so on an active object
    // those two are logged under "t".
    std::string tag = "t";
    void Awake() override { g_trace.push_back(tag + ".Awake"); }
    void OnEnable() override { g_trace.push_back(tag + ".OnEnable"); }
    void Start() override { g_trace.push_back(tag + ".Start"); }
    void FixedUpdate() override { g_trace.push_back(tag + ".FixedUpdate"); }
    void Update() override { g_trace.push_back(tag + ".Update"); }
    void LateUpdate() override { g_trace.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_trace.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_trace.push_back(tag + ".OnDestroy"); }
    void OnApplicationFocus(bool focus) override { g_trace.push_back(tag + (focus ? ".Focus" : ".Unfocus")); }
};

class Quiet : public Component {};

class LifecycleTest : public test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        g_trace.clear();
    }
};

TEST_F(LifecycleTest, CallbacksRunInDesignOrder) {
    auto* go = Create("a");
    go->AddComponent<Tracer>();
    // Both callbacks come from AddComponent itself, before any frame has run; Start waits for the
    // next frame.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
    g_trace.clear();
    frameTime = 0.02f; // exactly one physics step per frame
    Frames(1);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"t.Start", "t.FixedUpdate", "t.Update", "t.LateUpdate"}));
}

TEST_F(LifecycleTest, PhysicsStepsFollowScaledTimeFromAnAccumulator) {
    Create("a")->AddComponent<Tracer>();
    g_trace.clear();
    Frames(60); // one second at 60 fps is 50 steps of 0.02 s
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "t.FixedUpdate"), 50);
    g_trace.clear();
    // With scaled time stopped the accumulator gains nothing, so no physics step comes due, while
    // Update still runs once in each of the 10 frames.
    runtime->time().timeScale = 0.f;
    Frames(10);
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "t.FixedUpdate"), 0);
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "t.Update"), 10);
}

TEST_F(LifecycleTest, InactiveObjectsAwakeButStartOnlyWhenActivated) {
    auto* go = Create("a");
    go->SetActive(false);
    go->AddComponent<Tracer>();
    Frames(2);
    // Awake does not depend on the active state; OnEnable and Start do, and both are held back
    // until activation.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"t.Awake"}));
    g_trace.clear();
    go->SetActive(true);
    frameTime = 0.02f;
    Frames(1);
    EXPECT_EQ(g_trace,
              (std::vector<std::string>{"t.OnEnable", "t.Start", "t.FixedUpdate", "t.Update", "t.LateUpdate"}));
}

TEST_F(LifecycleTest, AComponentDisabledBeforeItsStartStartsOnceWhenEnabledAgain) {
    // Three ways to switch the same component off: through its own object, through the parent, or
    // through the behaviour's enabled flag.
    enum class Off { Object, Parent, Behaviour };
    for (Off off : {Off::Object, Off::Parent, Off::Behaviour}) {
        g_trace.clear();
        auto* parent = Create("p");
        auto* go = Create("a", parent);
        auto* t = go->AddComponent<Tracer>();
        // The case number becomes the tag, so the counts below belong to this pass alone, and a
        // failure names its case.
        t->tag = std::to_string(static_cast<int>(off));
        auto setOn = [&](bool on) {
            off == Off::Object ? go->SetActive(on) : off == Off::Parent ? parent->SetActive(on) : t->SetEnabled(on);
        };
        setOn(false); // queued for its start, then switched off before the frame
        frameTime = 0.02f;
        Frames(3);
        EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), t->tag + ".Start"), 0) << t->tag;
        setOn(true);
        Frames(1);
        // Off and on again after Start has run: the component must not be queued for a second
        // start.
        setOn(false);
        setOn(true);
        Frames(2);
        EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), t->tag + ".Start"), 1) << t->tag;
        // One frame after the first enabling plus two after the second; the three frames spent
        // switched off add none.
        EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), t->tag + ".Update"), 3) << t->tag;
    }
}

TEST_F(LifecycleTest, ParentDeactivationDisablesDescendantsAndReenables) {
    auto* parent = Create("p");
    auto* child = Create("c", parent);
    child->AddComponent<Tracer>()->tag = "c";
    g_trace.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(g_trace, (std::vector<std::string>{"c.OnDisable"}));
    // The child is already inactive through its parent, so this changes only its own flag and logs
    // nothing. That flag then keeps it off when the parent returns, until the child itself is
    // activated.
    child->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"c.OnDisable"}));
    child->SetActive(true);
    EXPECT_EQ(g_trace.back(), "c.OnEnable");
}

TEST_F(LifecycleTest, DisabledBehaviourSkipsUpdatesButKeepsItsObject) {
    auto* t = Create("a")->AddComponent<Tracer>();
    // Lets Start and the first updates pass, so that OnDisable is the only entry the next two
    // frames can add.
    Frames(1);
    g_trace.clear();
    t->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"t.OnDisable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndClearsRefs) {
    auto* go = Create("a");
    auto* child = Create("b", go);
    auto* t = go->AddComponent<Tracer>();
    child->AddComponent<Tracer>()->tag = "b";
    Ref<Tracer> ref(t);
    Ref<GameObject> childRef(child);
    Frames(1);
    g_trace.clear();
    Destroy(go);
    // The two checks differ: the bool test asks whether the object still exists, IsValid whether
    // it is also not marked for destruction. Destroy marks the children at once too, as the child
    // check shows.
    EXPECT_TRUE(ref);            // still there until the frame ends
    EXPECT_FALSE(ref.IsValid()); // but no longer alive
    EXPECT_FALSE(child->IsAlive());
    runtime->FlushDestroys();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    // The whole subtree is disabled before any of it is destroyed, and in both passes the parent
    // comes before the child.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"t.OnDisable", "b.OnDisable", "t.OnDestroy", "b.OnDestroy"}));
    EXPECT_TRUE(scene()->rootObjects().empty());
    Frames(1); // nothing dangling in the update lists
}

TEST_F(LifecycleTest, AnObjectAskedToBeDestroyedTwiceOrWithItsChildDiesOnce) {
    auto* go = Create("a");
    auto* child = Create("b", go);
    go->AddComponent<Tracer>();
    child->AddComponent<Tracer>()->tag = "b";
    Frames(1);
    g_trace.clear();
    // The child is asked for first, yet the expected order is still parent before child, the same
    // as when only the parent is destroyed.
    Destroy(child);
    Destroy(go);
    Destroy(go);
    runtime->FlushDestroys();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"t.OnDisable", "b.OnDisable", "t.OnDestroy", "b.OnDestroy"}));
    EXPECT_TRUE(scene()->rootObjects().empty());
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
    auto* go = Create("a");
    auto* t = go->AddComponent<Tracer>();
    go->AddComponent<Quiet>();
    Frames(1);
    Destroy(t);
    // Destroy is deferred, so a frame must end before the lookup returns null.
    Frames(1);
    EXPECT_EQ(go->GetComponent<Tracer>(), nullptr);
    EXPECT_NE(go->GetComponent<Quiet>(), nullptr);
}

TEST_F(LifecycleTest, FocusLossReachesActiveComponents) {
    Create("a")->AddComponent<Tracer>();
    auto* off = Create("b");
    off->AddComponent<Tracer>()->tag = "off";
    off->SetActive(false);
    // Drops the "off" tracer's OnDisable and the earlier callbacks, leaving just what the focus
    // change adds.
    g_trace.clear();
    runtime->SetFocus(false);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"t.Unfocus"}));
}

TEST_F(LifecycleTest, SearchesAreDepthFirstInSceneOrderAndCanIncludeInactive) {
    auto* a = Create("a");
    auto* a1 = Create("a1", a);
    auto* b = Create("b");
    // Components are added in the order a1, b, a, so the expected a, a1, b can only come from the
    // hierarchy.
    a1->AddComponent<Tracer>()->tag = "a1";
    b->AddComponent<Tracer>()->tag = "b";
    a->AddComponent<Tracer>()->tag = "a";
    auto all = FindObjectsOfType<Tracer>();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->tag, "a");
    EXPECT_EQ(all[1]->tag, "a1");
    EXPECT_EQ(all[2]->tag, "b");
    a->SetActive(false);
    // With a inactive, a1 is inactive as well, which leaves b as the first match.
    EXPECT_EQ(FindObjectOfType<Tracer>()->tag, "b");
    EXPECT_EQ(FindObjectsOfType<Tracer>(true).size(), 3u);
    EXPECT_EQ(a->GetComponentInChildren<Tracer>(), nullptr);
    EXPECT_EQ(a->GetComponentInChildren<Tracer>(true)->tag, "a");
    // The upward search starts at a1 itself and finds its component although a1 is inactive
    // through its parent.
    EXPECT_EQ(a1->GetComponentInParent<Tracer>()->tag, "a1");
}

TEST_F(LifecycleTest, PersistentObjectsSurviveASceneChange) {
    auto* keep = Create("keep");
    keep->AddComponent<Tracer>()->tag = "keep";
    Create("drop")->AddComponent<Tracer>()->tag = "drop";
    DontDestroyOnLoad(keep);
    g_trace.clear();
    runtime->NewActiveScene("Next");
    // The old scene's object is disabled and destroyed inside the call, without waiting for a
    // frame; the kept object gets no callback at all.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"drop.OnDisable", "drop.OnDestroy"}));
    EXPECT_EQ(FindObjectOfType<Tracer>()->tag, "keep");
}

TEST_F(LifecycleTest, ConstructionDefersAwakeUntilEverythingIsBuilt) {
    scene()->BeginConstruction();
    auto* go = Create("a");
    go->AddComponent<Tracer>();
    // Switched off before construction ends, so EndConstruction delivers Awake but no OnEnable.
    go->SetActive(false);
    EXPECT_TRUE(g_trace.empty());
    scene()->EndConstruction();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"t.Awake"}));
}

TEST_F(LifecycleTest, ReparentingKeepsTheWorldPose) {
    auto* a = Create("a");
    a->transform()->SetPosition({10, 0, 0});
    a->transform()->SetRotation(Euler(0, 90, 0));
    a->transform()->SetLocalScale({2, 2, 2});
    auto* b = Create("b");
    b->transform()->SetPosition({10, 0, 5});
    b->transform()->SetParent(a->transform());
    EXPECT_TRUE(Approximately(b->transform()->position(), {10, 0, 5}));
    // To keep a world scale of 1 under a parent scaled by 2, the local scale has to become 0.5.
    EXPECT_TRUE(Approximately(b->transform()->lossyScale(), {1, 1, 1}));
    // +Z of the world is -X in a's frame (a's +Z points along world +X), scaled by 1/2.
    EXPECT_TRUE(Approximately(b->transform()->localPosition(), {-2.5f, 0, 0}));
    a->transform()->SetPosition({0, 0, 0});
    // The child follows its parent: a moved by -10 along X, so b goes from (10, 0, 5) to (0, 0,
    // 5).
    EXPECT_TRUE(Approximately(b->transform()->position(), {0, 0, 5}));
    b->transform()->SetParent(nullptr);
    // An unparented object rejoins the scene's roots at the end of the list.
    EXPECT_EQ(scene()->rootObjects().back(), b);
    EXPECT_EQ(a->transform()->FindDeep("b"), nullptr);
}

} // namespace
} // namespace meadow
