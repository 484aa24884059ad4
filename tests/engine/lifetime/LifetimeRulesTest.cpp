/*
 * Pins down when scene changes, destroys and activation take effect relative to a frame, and what
 * searches and hooks report meanwhile. Tests build objects through the scene fixture, run frames
 * on its Runtime, and act from inside a frame through small behaviours whose callbacks are
 * lambdas. Many checks come in pairs, one inside the frame or right after the call and one after
 * the frame has ended, because much of the work is put off until then. A Ref turning false is the
 * sign that an object is really gone, while IsAlive turns false as soon as it is marked for
 * destruction.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "support/SceneFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace meadow {
namespace {

// Runs a function from one of its callbacks.
class Hooked : public Behaviour {
public:
    // The callbacks are optional and receive the component itself. Lambdas that capture test
    // locals by reference need those locals to outlive the frames that run them.
    std::function<void(Hooked*)> onUpdate, onEnable, onDisable;
    int updates = 0;
    void Update() override {
        // Counted before the callback runs, so a callback sees 1 during its first update.
        ++updates;
        if (onUpdate) {
            onUpdate(this);
        }
    }
    void OnEnable() override {
        if (onEnable) {
            onEnable(this);
        }
    }
    void OnDisable() override {
        if (onDisable) {
            onDisable(this);
        }
    }
};

class LifetimeRules : public test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Index 0 loads and index 1 fails; the tests below refer to these scenes by index.
        SceneManager::SetBuildList({"scenes/One.json", "scenes/Broken.json"});
        // The object is created before the failure is reported, so a failed load leaves a
        // half-filled scene behind, and the tests can tell whether it ever becomes active.
        SceneManager::SetLoader([](const std::string& file, Scene& into, std::string& error) {
            into.CreateGameObject("Built");
            if (file == "scenes/Broken.json") {
                error = "broken";
                return false;
            }
            return true;
        });
    }
};

// --- Scene changes ---

TEST_F(LifetimeRules, ALoadAskedOutsideAFrameHappensAtOnceAndInsideOneAtItsEnd) {
    // No frame is running here, so the new scene is already active when the call returns.
    ASSERT_TRUE(SceneManager::LoadScene(0));
    EXPECT_EQ(SceneManager::activeSceneName(), "One");

    runtime->NewActiveScene("Start");
    std::string seenInside;
    auto* h = Create("h")->AddComponent<Hooked>();
    h->onUpdate = [&](Hooked* self) {
        // Limits the load to the first update, so running more frames would not ask for it again.
        if (self->updates == 1) {
            EXPECT_TRUE(SceneManager::LoadScene(0));
            seenInside = SceneManager::activeSceneName();
            EXPECT_TRUE(self->IsAlive()) << "the caller lives on until the frame ends";
        }
    };
    Frames(1);
    EXPECT_EQ(seenInside, "Start");
    EXPECT_EQ(SceneManager::activeSceneName(), "One");
    // The single root is the loader's "Built"; "h" went away with the scene it lived in.
    EXPECT_EQ(scene()->rootObjects().size(), 1u);
}

// A failed load must not disturb the frame around it: the active scene stays, and a destroy asked
// for earlier in the same update still waits for the end of the frame.
TEST_F(LifetimeRules, AFailedLoadInAFrameLeavesTheSceneAndThePendingDestroys) {
    runtime->NewActiveScene("Start");
    Ref<GameObject> doomed = Create("doomed");
    Scene* before = scene();
    bool stillThere = false;
    std::string error;
    Create("h")->AddComponent<Hooked>()->onUpdate = [&](Hooked*) {
        Destroy(doomed.get());
        // The failure comes back from the call itself, inside the frame. So the scene is built
        // during the call, and only its activation waits for the end of the frame.
        EXPECT_FALSE(SceneManager::LoadScene(1, &error));
        stillThere = static_cast<bool>(doomed);
    };
    Frames(1);
    EXPECT_EQ(error, "broken");
    EXPECT_TRUE(stillThere) << "a failed load carries out no destroy";
    EXPECT_FALSE(doomed) << "the destroy still happens at the end of the frame";
    EXPECT_EQ(scene(), before);
    EXPECT_FALSE(runtime->sceneChangePending());
}

// Starts an async load, holds it back for two frames and then allows it. The routine begins in
// frame 1, each NextFrame moves it on by one, so activation is allowed in frame 3 and the wait
// returns in frame 4.
class AllowFromRoutine : public Behaviour {
public:
    std::shared_ptr<AsyncOperation> op;
    std::string sceneWhenDone;
    void Start() override { StartRoutine(Run()); }

private:
    Routine Run() {
        op = SceneManager::LoadSceneAsync(0);
        // Set before the first co_await, so the load cannot activate by itself in the frame that
        // started it.
        op->allowSceneActivation = false;
        co_await NextFrame{};
        co_await NextFrame{};
        op->allowSceneActivation = true;
        co_await WaitAsync{op};
        sceneWhenDone = SceneManager::activeSceneName();
    }
};

TEST_F(LifetimeRules, AnAsyncLoadActivatesAtTheEndOfTheFrameThatAllowsIt) {
    runtime->NewActiveScene("Start");
    GameObject* keeper = Create("keeper");
    // The loader must outlive the scene change it causes; otherwise its routine would end with the
    // old scene and sceneWhenDone would never be filled.
    DontDestroyOnLoad(keeper);
    auto* loader = keeper->AddComponent<AllowFromRoutine>();
    Frames(2);
    ASSERT_TRUE(loader->op);
    EXPECT_FALSE(loader->op->isDone());
    // A load that is built but not yet allowed to activate stays at 0.9 and is not done.
    EXPECT_FLOAT_EQ(loader->op->progress(), 0.9f);
    EXPECT_EQ(SceneManager::activeSceneName(), "Start");
    Frames(1); // allowed by the routine, activated at the end of this frame
    EXPECT_EQ(SceneManager::activeSceneName(), "One");
    EXPECT_TRUE(loader->op->isDone());
    Frames(1);
    EXPECT_EQ(loader->sceneWhenDone, "One");
}

class LoadsLate : public Behaviour {
public:
    int index = 0;
    void LateUpdate() override {
        if (index >= 0) {
            EXPECT_TRUE(SceneManager::LoadScene(index));
            // Its object is persistent and gets further late updates, so the index is used up
            // after one load to keep the next frame from asking again.
            index = -1;
        }
    }
};

// Two scene changes meet in one frame: the async load is handed over after the routines, and
// LateUpdate then asks for another. The later one takes the place of the earlier.
TEST_F(LifetimeRules, TheLastSceneChangeOfAFrameWins) {
    runtime->NewActiveScene("Start");
    SceneManager::SetBuildList({"scenes/One.json", "scenes/Two.json"});
    GameObject* keeper = Create("keeper");
    DontDestroyOnLoad(keeper);
    auto op = SceneManager::LoadSceneAsync(0); // built and handed over after this frame's routines
    keeper->AddComponent<LoadsLate>()->index = 1;
    Frames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "Two");
    // The replaced operation still counts as done, with an error, so a routine waiting on it is
    // not left hanging. Callers have to look at the error to know whether their scene arrived.
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->error(), "replaced by a later scene change");
    // A further frame shows that the replaced load does not turn up late.
    Frames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "Two");
}

TEST_F(LifetimeRules, SceneLoadStateBelongsToItsRuntime) {
    auto op = SceneManager::LoadSceneAsync(0);
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
    runtime = std::make_unique<Runtime>(); // the old one is freed after the new one exists
    EXPECT_EQ(Runtime::Current(), runtime.get());
    // The build list went with the old Runtime, so the new one starts with none instead of the two
    // scenes set up by the fixture.
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 0);
    Frames(3);
    EXPECT_FALSE(op->isDone()) << "a load of a freed runtime never lands in another";
    EXPECT_EQ(SceneManager::activeSceneName(), "Untitled");
}

// --- Ownership follows the parent ---

TEST_F(LifetimeRules, AnObjectUnderAPersistentParentSurvivesASceneChange) {
    GameObject* keeper = Create("keeper");
    DontDestroyOnLoad(keeper);
    GameObject* item = Create("item");
    Create("item child", item);
    Ref<GameObject> itemRef = item;
    // Moving under a persistent parent carries the whole subtree into the persistent scene,
    // including the child that was not named in the call.
    item->transform()->SetParent(keeper->transform());
    EXPECT_EQ(item->scene(), runtime->persistentScene());
    EXPECT_EQ(item->transform()->GetChild(0)->gameObject()->scene(), runtime->persistentScene());
    runtime->NewActiveScene("Next");
    ASSERT_TRUE(itemRef);
    EXPECT_EQ(keeper->transform()->GetChild(0), item->transform());
    item->transform()->SetParent(nullptr); // back to the root of its current scene
    EXPECT_EQ(item->scene(), runtime->persistentScene());
    EXPECT_EQ(runtime->persistentScene()->rootObjects().back(), item);
    // The three objects are keeper, item and the item's child. Taking item out from under keeper
    // changes its parent but not its scene.
    EXPECT_EQ(runtime->persistentScene()->objectCount(), 3u);
    EXPECT_EQ(scene()->objectCount(), 0u);
}

// --- Destroys ---

TEST_F(LifetimeRules, AParentHandingAChildOnInItsOwnOnDisableLeavesItAliveAtTheRoot) {
    GameObject* worker = Create("worker");
    Ref<GameObject> coin = Create("coin", worker);
    // The child is handed to the scene root while its parent is going away. It must then count as
    // outside the dying subtree, although it was inside when Destroy was called.
    worker->AddComponent<Hooked>()->onDisable = [&](Hooked*) { coin->transform()->SetParent(nullptr); };
    Frames(1);
    Destroy(worker);
    Frames(1);
    ASSERT_TRUE(coin);
    EXPECT_TRUE(coin->IsAlive());
    EXPECT_TRUE(coin->activeInHierarchy());
    ASSERT_EQ(scene()->rootObjects().size(), 1u);
    EXPECT_EQ(scene()->rootObjects()[0], coin.get());
    Destroy(coin.get());
    Frames(1);
    EXPECT_TRUE(scene()->rootObjects().empty());
}

struct MoveCase {
    const char* name;
    bool moveOut; // else a root object moves into the dying subtree
};

// A destroy covers what is under the object at the end of the frame, not what was there at the
// call. Moving out brings a child and its own children back to life; moving in condemns them.
TEST_F(LifetimeRules, ADestroyReachesWhatTheSubtreeHoldsAtTheEndOfTheFrame) {
    const MoveCase cases[] = {{"moved out", true}, {"moved in", false}};
    for (const MoveCase& c : cases) {
        GameObject* parent = Create("parent");
        GameObject* other = Create("other");
        Ref<GameObject> mover = c.moveOut ? Create("mover", parent) : Create("mover");
        Create("grandchild", mover.get());
        Frames(1);
        Destroy(parent);
        // Right after Destroy, the mover is dead if it sits under the parent and alive if it is
        // still a root. The move below turns both answers round.
        EXPECT_EQ(mover->IsAlive(), !c.moveOut) << c.name;
        mover->transform()->SetParent(c.moveOut ? other->transform() : parent->transform());
        EXPECT_EQ(mover->IsAlive(), c.moveOut) << c.name;
        EXPECT_EQ(mover->transform()->GetChild(0)->gameObject()->IsAlive(), c.moveOut) << c.name;
        Frames(1);
        EXPECT_EQ(static_cast<bool>(mover), c.moveOut) << c.name;
        // Only the moved-out case gets here. The object must not keep a leftover mark from the
        // cancelled destroy that would block or skip a later one.
        if (mover) {
            Destroy(mover.get());
            EXPECT_FALSE(mover->IsAlive()) << c.name << ": can be destroyed later";
            Frames(1);
            EXPECT_FALSE(mover) << c.name;
        }
        // Clears the scene so that the count below is zero and the next case starts from nothing.
        Destroy(other);
        Frames(1);
        EXPECT_EQ(scene()->objectCount(), 0u) << c.name;
    }
}

// The component was destroyed by its own call, its object only through the parent. Moving the
// object out undoes the second but not the first.
TEST_F(LifetimeRules, AComponentRemovedOnItsOwnStaysRemovedWhenItsObjectComesBack) {
    GameObject* parent = Create("parent");
    GameObject* child = Create("child", parent);
    Ref<Hooked> removed = child->AddComponent<Hooked>();
    Frames(1);
    Destroy(removed.get());
    Destroy(parent);
    child->transform()->SetParent(nullptr);
    EXPECT_FALSE(removed->IsAlive());
    Frames(1);
    EXPECT_FALSE(removed);
    EXPECT_EQ(scene()->rootObjects(), std::vector<GameObject*>{child});
}

// --- Activation ---

TEST_F(LifetimeRules, AnOnEnableThatDeactivatesItsObjectKeepsTheChildrenInactive) {
    GameObject* go = Create("go");
    // Deactivated before the component is added, so that OnEnable first runs on the
    // SetActive(true) below, once the callbacks and the child are in place.
    go->SetActive(false);
    go->AddComponent<Hooked>()->onEnable = [](Hooked* self) { self->gameObject()->SetActive(false); };
    GameObject* child = Create("child", go);
    auto* childHook = child->AddComponent<Hooked>();
    int childEnables = 0;
    childHook->onEnable = [&](Hooked*) { ++childEnables; };
    // This call is still working through the object when its OnEnable switches it off again. The
    // children must see the newer state, so their OnEnable does not run and they get no updates.
    go->SetActive(true);
    EXPECT_FALSE(go->activeInHierarchy());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(childEnables, 0);
    Frames(1);
    EXPECT_EQ(childHook->updates, 0);
}

// --- Frame hooks ---

class NoHooks : public Behaviour {};
// Update is private here because a class without an access label is private by default; the hook
// check below relies on that.
class UpdateOnly : public Behaviour {
    void Update() override {}
};
class CallsTheDefault : public NoHooks {
public:
    int late = 0;
    // Calls the inherited default from inside the override, which must not make the hook look
    // unused and stop later calls.
    void LateUpdate() override {
        NoHooks::LateUpdate();
        ++late;
    }
};
class InheritsTheOverride : public CallsTheDefault {};
// Registers the class under its name, which the test needs to create it through ComponentRegistry.
MEADOW_COMPONENT(CallsTheDefault);

// Hooks depend on the type and not on how the component was made. The same class is therefore
// added once by template and once by name, and both must get a late update in each of the three
// frames.
TEST_F(LifetimeRules, FrameHooksComeFromTheClass) {
    EXPECT_EQ(Component::FrameHooksOf<NoHooks>(), 0);
    EXPECT_EQ(Component::FrameHooksOf<CallsTheDefault>(), Component::HOOK_LATE_UPDATE);
    EXPECT_EQ(Component::FrameHooksOf<InheritsTheOverride>(), Component::HOOK_LATE_UPDATE);
    // Declared private: the check cannot read it and counts it as overridden, which is safe.
    EXPECT_EQ(Component::FrameHooksOf<UpdateOnly>(), Component::HOOK_UPDATE);

    GameObject* go = Create("go");
    EXPECT_EQ(go->AddComponent<NoHooks>()->frameHooks(), 0);
    auto* added = go->AddComponent<CallsTheDefault>();
    auto* byName =
        static_cast<CallsTheDefault*>(go->AddComponent(ComponentRegistry::CreateComponent("CallsTheDefault")));
    EXPECT_EQ(byName->frameHooks(), Component::HOOK_LATE_UPDATE);
    Frames(3);
    EXPECT_EQ(added->late, 3) << "calling the base's default keeps the hook";
    EXPECT_EQ(byName->late, 3);
}

// --- Searches ---

class ISearched {
public:
    // This interface is not a component. A search for it has to match on the real type of each
    // component found.
    virtual ~ISearched() = default;
};
class Searched : public Behaviour, public ISearched {};
class SearchedMore : public Searched {};
class NeverAdded : public Behaviour {};

// Searches are tried while types have no instances, then some, then none again, so an answer
// remembered for an earlier state would show up as a wrong result.
TEST_F(LifetimeRules, SearchesFindDerivedTypesAndInterfacesAsTypesComeAndGo) {
    EXPECT_EQ(FindObjectOfType<ISearched>(), nullptr);
    GameObject* a = Create("a");
    auto* more = a->AddComponent<SearchedMore>();
    EXPECT_EQ(FindObjectOfType<ISearched>(), more);
    EXPECT_EQ(FindObjectOfType<Searched>(), more);
    EXPECT_EQ(FindObjectOfType<NeverAdded>(), nullptr);
    Destroy(a);
    Frames(1);
    EXPECT_EQ(FindObjectOfType<Searched>(), nullptr);
    // A type first seen while no instance is left is still matched once one comes back.
    GameObject* b = Create("b");
    auto* plain = b->AddComponent<Searched>();
    GameObject* c = Create("c");
    c->SetActive(false);
    auto* hidden = c->AddComponent<SearchedMore>();
    // The hidden component is on an inactive object and is left out by default; passing true
    // brings it in, as the next check shows.
    EXPECT_EQ(FindObjectOfType<ISearched>(), plain);
    EXPECT_EQ(FindObjectsOfType<ISearched>(true), (std::vector<ISearched*>{plain, hidden}));
    b->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Searched>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Searched>(true), plain);
}

TEST_F(LifetimeRules, AnIndexedSearchAgreesWithTheWalkOfTheScenes) {
    // Up to a few candidates are ordered from the index; the walk of FindObjectsOfType is the truth.
    GameObject* a = Create("a");
    GameObject* a1 = Create("a1", a);
    GameObject* a2 = Create("a2", a);
    GameObject* b = Create("b");
    GameObject* keep = Create("keep");
    DontDestroyOnLoad(keep);
    // Added to a2 before a1, although a1 comes first among the children, so the order of adding
    // differs from the order in the scene.
    a2->AddComponent<SearchedMore>();
    a1->AddComponent<Searched>();
    b->AddComponent<Searched>();
    keep->AddComponent<SearchedMore>();
    // Two matching components on one object, so ties within an object are ordered as well; NoHooks
    // does not match and sits in front of them.
    GameObject* twice = Create("twice", b);
    twice->AddComponent<NoHooks>();
    twice->AddComponent<SearchedMore>();
    twice->AddComponent<Searched>();

    // The steps build on one another and are not undone: by the time "a comes back" runs, a2
    // already sits under twice. Changing their order changes what the later ones test.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"as built", [] {}},
        {"first child goes last", [&] { a1->transform()->SetAsLastSibling(); }},
        {"a goes inactive", [&] { a->SetActive(false); }},
        {"b moves under the persistent object", [&] { b->transform()->SetParent(keep->transform()); }},
        {"a2 moves under twice", [&] { a2->transform()->SetParent(twice->transform()); }},
        {"a comes back", [&] { a->SetActive(true); }},
        {"keep goes inactive", [&] { keep->SetActive(false); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        for (bool includeInactive : {false, true}) {
            auto all = FindObjectsOfType<ISearched>(includeInactive);
            // The single search must return the first item of the full list, or null when the list
            // is empty. Comparing the two avoids writing out the expected order for each step.
            EXPECT_EQ(FindObjectOfType<ISearched>(includeInactive), all.empty() ? nullptr : all.front())
                << name << (includeInactive ? ", including inactive" : "");
        }
    }
}

// --- Runtimes ---

TEST_F(LifetimeRules, DestroyingAnOlderRuntimeKeepsTheCurrentOne) {
    // Creating this one makes it current while the fixture's Runtime still exists, so the reset
    // below removes a Runtime that is not the current one.
    auto newer = std::make_unique<Runtime>();
    runtime.reset();
    EXPECT_EQ(Runtime::Current(), newer.get());
    // Removing the current Runtime leaves null behind, not a pointer to a freed object.
    newer.reset();
    EXPECT_EQ(Runtime::Current(), nullptr);
}

} // namespace
} // namespace meadow
