// Every change a callback can make to the scene, made from every kind of callback: the state after
// the frame follows the lifetime rules, and nothing is used after it is freed.

#include "engine/anim/Tweens.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "support/SceneFixture.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace meadow {
namespace {

enum class Site {
    Awake,
    OnEnable,
    OnDisable,
    OnDestroy,
    Update,
    LateUpdate,
    Routine,
    TriggerEnter,
    TriggerExit,
    Tween
};

enum class Change {
    DeactivateSelf,
    ActivateDormantChild,
    ChildToSameScene,
    ChildToPersistent,
    SelfToPersistent,
    DestroySelf,
    DestroyParent,
    DestroyChild,
    LoadScene,
    RaiseWithReceiverDestroyed,
};

const char* SiteName(Site s) {
    static const char* names[] = {"Awake",      "OnEnable", "OnDisable",    "OnDestroy",   "Update",
                                  "LateUpdate", "Routine",  "TriggerEnter", "TriggerExit", "Tween"};
    return names[static_cast<int>(s)];
}

const char* ChangeName(Change c) {
    static const char* names[] = {"DeactivateSelf",   "ActivateDormantChild",
                                  "ChildToSameScene", "ChildToPersistent",
                                  "SelfToPersistent", "DestroySelf",
                                  "DestroyParent",    "DestroyChild",
                                  "LoadScene",        "RaiseWithReceiverDestroyed"};
    return names[static_cast<int>(c)];
}

// The objects of a row. The active scene "Start" holds P (with the host H under it, and H's
// children C and the inactive D), O and the event receiver R; the persistent scene holds K, whose
// Kicker sets the site off once the row is armed.
struct World {
    Ref<GameObject> P, H, C, D, O, K, R;
};

World g_world;
Site g_site = Site::Update;
Change g_change = Change::DeactivateSelf;
bool g_armed = false;
int g_fired = 0;
std::function<void()> g_afterChange; // runs inside the callback, right after the change
Event<> g_event;
int g_heard = 0;
// Callbacks per object name, to check that each freed object heard OnDestroy once and that every
// delivered OnEnable is matched by the object's state.
std::map<std::string, std::vector<std::string>> g_heardBy;

void Note(Component* c, const char* what) {
    g_heardBy[c->gameObject()->name()].push_back(what);
}

void MakeChange() {
    World& w = g_world;
    switch (g_change) {
    case Change::DeactivateSelf:
        w.H->SetActive(false);
        break;
    case Change::ActivateDormantChild:
        w.D->SetActive(true);
        break;
    case Change::ChildToSameScene:
        w.C->transform()->SetParent(w.O->transform());
        break;
    case Change::ChildToPersistent:
        w.C->transform()->SetParent(w.K->transform());
        break;
    case Change::SelfToPersistent:
        DontDestroyOnLoad(w.H.get());
        break;
    case Change::DestroySelf:
        Destroy(w.H.get());
        break;
    case Change::DestroyParent:
        Destroy(w.P.get());
        break;
    case Change::DestroyChild:
        Destroy(w.C.get());
        break;
    case Change::LoadScene:
        EXPECT_TRUE(SceneManager::LoadScene(0));
        break;
    case Change::RaiseWithReceiverDestroyed:
        Destroy(w.R.get());
        g_event.Invoke();
        break;
    }
}

// The generic component: records its callbacks and makes the row's change from the row's site.
class Actor : public Behaviour {
public:
    void Fire(Site site) {
        if (g_armed && g_site == site && g_fired == 0) {
            ++g_fired;
            MakeChange();
            if (g_afterChange) {
                g_afterChange();
            }
        }
    }
    void Awake() override {
        Note(this, "Awake");
        Fire(Site::Awake);
    }
    void OnEnable() override {
        Note(this, "OnEnable");
        Fire(Site::OnEnable);
    }
    void Start() override { StartRoutine(WaitForTheArm()); }
    void Update() override { Fire(Site::Update); }
    void LateUpdate() override { Fire(Site::LateUpdate); }
    void OnDisable() override {
        Note(this, "OnDisable");
        Fire(Site::OnDisable);
    }
    void OnDestroy() override {
        Note(this, "OnDestroy");
        Fire(Site::OnDestroy);
    }
    void OnTriggerEnter(Collider&) override { Fire(Site::TriggerEnter); }
    void OnTriggerExit(Collider&) override { Fire(Site::TriggerExit); }

private:
    Routine WaitForTheArm() {
        while (!g_armed) {
            co_await NextFrame{};
        }
        Fire(Site::Routine);
    }
};

// Records the callbacks of an object that makes no change.
class Witness : public Behaviour {
public:
    void OnEnable() override { Note(this, "OnEnable"); }
    void OnDisable() override { Note(this, "OnDisable"); }
    void OnDestroy() override { Note(this, "OnDestroy"); }
};

class Receiver : public Witness {
public:
    void Awake() override { g_event.Add(this, &Receiver::Heard); }
    void Heard() { ++g_heard; }
};

const Vector3 VOLUME_AT{10.f, 0.f, 0.f};

// Sets the site off from outside the host once the row is armed.
class Kicker : public Behaviour {
public:
    void Update() override {
        if (!g_armed || _kicked) {
            return;
        }
        _kicked = true;
        GameObject* h = g_world.H.get();
        switch (g_site) {
        case Site::Awake:
            h->AddComponent<Actor>();
            break;
        case Site::OnEnable:
            h->SetActive(true);
            break;
        case Site::OnDisable:
            h->SetActive(false);
            break;
        case Site::OnDestroy:
            Destroy(h);
            break;
        case Site::TriggerEnter:
            h->transform()->SetPosition(VOLUME_AT);
            break;
        case Site::TriggerExit:
            h->transform()->SetPosition(VOLUME_AT + Vector3(20.f, 0.f, 0.f));
            break;
        case Site::Tween: {
            Ref<Actor> actor(h->GetComponent<Actor>());
            Tweens::DoMove(h->transform(), h->transform()->position() + Vector3(0.f, 0.f, 0.1f), 0.02f)
                .OnComplete([actor] {
                    if (Actor* a = actor.get()) {
                        a->Fire(Site::Tween);
                    }
                });
            break;
        }
        default:
            break;
        }
    }

private:
    bool _kicked = false;
};

// The expected state of the objects after the frame: "freed", or scene/parent/state where the
// state is "on" (active in the hierarchy), "off" (deactivated itself) or "held" (active itself
// under an inactive parent).
struct Expect {
    const char* host;
    const char* child;
    const char* dormant;
    bool parentAlive;
    const char* activeScene;
};

// Sites where the host is live and active when the change is made.
const std::map<Change, Expect> LIVE_HOST = {
    {Change::DeactivateSelf, {"Start/P/off", "Start/H/held", "Start/H/off", true, "Start"}},
    {Change::ActivateDormantChild, {"Start/P/on", "Start/H/on", "Start/H/on", true, "Start"}},
    {Change::ChildToSameScene, {"Start/P/on", "Start/O/on", "Start/H/off", true, "Start"}},
    {Change::ChildToPersistent, {"Start/P/on", "DontDestroyOnLoad/K/on", "Start/H/off", true, "Start"}},
    {Change::SelfToPersistent,
     {"DontDestroyOnLoad/P/on", "DontDestroyOnLoad/H/on", "DontDestroyOnLoad/H/off", true, "Start"}},
    {Change::DestroySelf, {"freed", "freed", "freed", true, "Start"}},
    {Change::DestroyParent, {"freed", "freed", "freed", false, "Start"}},
    {Change::DestroyChild, {"Start/P/on", "freed", "Start/H/off", true, "Start"}},
    {Change::LoadScene, {"freed", "freed", "freed", false, "Loaded"}},
    {Change::RaiseWithReceiverDestroyed, {"Start/P/on", "Start/H/on", "Start/H/off", true, "Start"}},
};

// The host is being deactivated: its OnDisable runs before its children are walked.
const std::map<Change, Expect> DEACTIVATING_HOST = {
    {Change::DeactivateSelf, {"Start/P/off", "Start/H/held", "Start/H/off", true, "Start"}},
    {Change::ActivateDormantChild, {"Start/P/off", "Start/H/held", "Start/H/held", true, "Start"}},
    {Change::ChildToSameScene, {"Start/P/off", "Start/O/on", "Start/H/off", true, "Start"}},
    {Change::ChildToPersistent, {"Start/P/off", "DontDestroyOnLoad/K/on", "Start/H/off", true, "Start"}},
    {Change::SelfToPersistent,
     {"DontDestroyOnLoad/P/off", "DontDestroyOnLoad/H/held", "DontDestroyOnLoad/H/off", true, "Start"}},
    {Change::DestroySelf, {"freed", "freed", "freed", true, "Start"}},
    {Change::DestroyParent, {"freed", "freed", "freed", false, "Start"}},
    {Change::DestroyChild, {"Start/P/off", "freed", "Start/H/off", true, "Start"}},
    {Change::LoadScene, {"freed", "freed", "freed", false, "Loaded"}},
    {Change::RaiseWithReceiverDestroyed, {"Start/P/off", "Start/H/held", "Start/H/off", true, "Start"}},
};

// The host's OnDestroy is under way: it and its subtree are past the point of return and keep
// their place; other objects still follow the change.
const std::map<Change, Expect> FREEING_HOST = {
    {Change::DeactivateSelf, {"freed", "freed", "freed", true, "Start"}},
    {Change::ActivateDormantChild, {"freed", "freed", "freed", true, "Start"}},
    {Change::ChildToSameScene, {"freed", "freed", "freed", true, "Start"}},
    {Change::ChildToPersistent, {"freed", "freed", "freed", true, "Start"}},
    {Change::SelfToPersistent, {"freed", "freed", "freed", true, "Start"}},
    {Change::DestroySelf, {"freed", "freed", "freed", true, "Start"}},
    {Change::DestroyParent, {"freed", "freed", "freed", false, "Start"}},
    {Change::DestroyChild, {"freed", "freed", "freed", true, "Start"}},
    {Change::LoadScene, {"freed", "freed", "freed", false, "Loaded"}},
    {Change::RaiseWithReceiverDestroyed, {"freed", "freed", "freed", true, "Start"}},
};

Expect Expected(Site site, Change change) {
    if (site == Site::OnDisable) {
        return DEACTIVATING_HOST.at(change);
    }
    if (site == Site::OnDestroy) {
        return FREEING_HOST.at(change);
    }
    return LIVE_HOST.at(change);
}

struct Row {
    Site site;
    Change change;
};

std::vector<Row> AllRows() {
    std::vector<Row> rows;
    for (int s = 0; s <= static_cast<int>(Site::Tween); ++s) {
        for (int c = 0; c <= static_cast<int>(Change::RaiseWithReceiverDestroyed); ++c) {
            rows.push_back({static_cast<Site>(s), static_cast<Change>(c)});
        }
    }
    return rows;
}

std::string Describe(const Ref<GameObject>& ref) {
    GameObject* go = ref.get();
    if (!go) {
        return "freed";
    }
    Transform* parent = go->transform()->parent();
    std::string state = go->activeInHierarchy() ? "on" : go->activeSelf() ? "held" : "off";
    return go->scene()->name() + "/" + (parent ? parent->gameObject()->name() : "") + "/" + state;
}

class LifetimeTable : public test::SceneFixture, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        frameTime = 0.02f; // one physics step per frame
        g_site = GetParam().site;
        g_change = GetParam().change;
        g_armed = false;
        g_fired = 0;
        g_heard = 0;
        g_heardBy.clear();
        g_event.Clear();
        SceneManager::SetBuildList({"scenes/Loaded.json"});
        SceneManager::SetLoader([](const std::string&, Scene& into, std::string&) {
            into.CreateGameObject("Loaded");
            return true;
        });
        runtime->NewActiveScene("Start");

        World& w = g_world;
        w = World{};
        w.P = Create("P");
        w.H = Create("H", w.P.get());
        if (g_site == Site::OnEnable) {
            w.H->SetActive(false);
        }
        w.C = Create("C", w.H.get());
        w.D = Create("D", w.H.get());
        w.D->SetActive(false);
        w.O = Create("O");
        w.R = Create("R");
        w.K = Create("K");
        DontDestroyOnLoad(w.K.get());
        for (GameObject* go : {w.C.get(), w.D.get(), w.O.get(), w.K.get()}) {
            go->AddComponent<Witness>();
        }
        w.R->AddComponent<Receiver>();
        w.K->AddComponent<Kicker>();

        // The host is a body that meets a trigger volume, which it starts in for the exit site.
        if (g_site == Site::TriggerExit) {
            w.H->transform()->SetPosition(VOLUME_AT);
        }
        auto* body = w.H->AddComponent<RigidBody>();
        body->SetIsKinematic(true);
        w.H->AddComponent<BoxCollider>();
        if (g_site != Site::Awake) {
            w.H->AddComponent<Actor>();
        }
        GameObject* volume = Create("V");
        volume->transform()->SetPosition(VOLUME_AT);
        auto* box = volume->AddComponent<BoxCollider>();
        box->SetSize(Vector3(4.f));
        box->SetIsTrigger(true);
    }

    void TearDown() override {
        g_afterChange = nullptr;
        g_event.Clear();
        g_world = World{};
        SceneFixture::TearDown();
    }
};

TEST_P(LifetimeTable, TheChangeFromTheCallbackLeavesTheStateTheRulesGive) {
    const Row row = GetParam();
    const bool raise = row.change == Change::RaiseWithReceiverDestroyed;
    Frames(3);
    ASSERT_EQ(g_fired, 0);
    g_armed = true;
    for (int i = 0; i < 6 && g_fired == 0; ++i) {
        Frames(1);
    }
    ASSERT_EQ(g_fired, 1) << "the site was not reached";
    Frames(1);

    const Expect expect = Expected(row.site, row.change);
    EXPECT_EQ(Describe(g_world.H), expect.host);
    EXPECT_EQ(Describe(g_world.C), expect.child);
    EXPECT_EQ(Describe(g_world.D), expect.dormant);
    EXPECT_EQ(static_cast<bool>(g_world.P), expect.parentAlive);
    EXPECT_EQ(runtime->activeScene()->name(), expect.activeScene);
    EXPECT_TRUE(g_world.K) << "the persistent object outlives every change";

    // Every freed object heard OnDestroy once; a live one heard none, and its enable callbacks
    // agree with its state.
    const std::map<std::string, Ref<GameObject>> watched = {
        {"H", g_world.H}, {"C", g_world.C}, {"D", g_world.D}, {"K", g_world.K}};
    for (const auto& [name, ref] : watched) {
        const auto& heard = g_heardBy[name];
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "OnDestroy"), ref ? 0 : 1) << name;
        if (ref) {
            const auto enables = std::count(heard.begin(), heard.end(), "OnEnable");
            const auto disables = std::count(heard.begin(), heard.end(), "OnDisable");
            EXPECT_EQ(enables - disables, ref->activeInHierarchy() ? 1 : 0) << name;
            EXPECT_TRUE(ref->IsAlive()) << name;
        }
    }
    if (raise) {
        EXPECT_EQ(g_heard, 1) << "the raise in the callback reaches the receiver, whose destroy waits";
        EXPECT_FALSE(g_world.R);
        EXPECT_EQ(g_event.count(), 0u);
    }
    // The world goes on: more frames, and a raise reaches only live receivers.
    const int heardBefore = g_heard;
    Frames(2);
    if (g_world.R || raise) {
        g_event.Invoke();
    }
    EXPECT_EQ(g_heard, heardBefore + (g_world.R ? 1 : 0));
}

// Hears the trigger callbacks of the volume.
class VolumeEar : public Component {
public:
    std::vector<std::string> heard;
    void OnTriggerEnter(Collider& other) override { heard.push_back("enter:" + other.gameObject()->name()); }
    void OnTriggerExit(Collider& other) override { heard.push_back("exit:" + other.gameObject()->name()); }
};

using TriggerExitTiming = LifetimeTable;

TEST_P(TriggerExitTiming, AnExitCausedByTheChangeWaitsForTheTriggerPhase) {
    const Row row = GetParam();
    GameObject* volume = runtime->activeScene()->rootObjects().back();
    ASSERT_EQ(volume->name(), "V");
    auto* ear = volume->AddComponent<VolumeEar>();
    g_world.H->transform()->SetPosition(VOLUME_AT);
    Frames(3);
    ASSERT_EQ(ear->heard, std::vector<std::string>{"enter:H"});
    std::vector<std::string> heardAtChange;
    const bool sceneGoes = row.change == Change::LoadScene;
    g_afterChange = [&] { heardAtChange = ear->heard; };
    g_armed = true;
    Frames(1);
    ASSERT_EQ(g_fired, 1);
    EXPECT_EQ(heardAtChange, std::vector<std::string>{"enter:H"}) << "no callback inside the caller's code";
    if (sceneGoes) {
        EXPECT_FALSE(g_world.H); // the volume went with the scene
        return;
    }
    // A change made in Update: the exit comes at the end of the frame (a destroy's, while it is
    // carried out), once.
    EXPECT_EQ(ear->heard, (std::vector<std::string>{"enter:H", "exit:H"}));
    Frames(2);
    EXPECT_EQ(ear->heard, (std::vector<std::string>{"enter:H", "exit:H"}));
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    return std::string(SiteName(info.param.site)) + "_" + ChangeName(info.param.change);
}

INSTANTIATE_TEST_SUITE_P(EveryCallback, LifetimeTable, ::testing::ValuesIn(AllRows()), RowName);
INSTANTIATE_TEST_SUITE_P(ChangesThatEndAPair, TriggerExitTiming,
                         ::testing::Values(Row{Site::Update, Change::DeactivateSelf},
                                           Row{Site::Update, Change::DestroySelf},
                                           Row{Site::Update, Change::LoadScene}),
                         RowName);

} // namespace
} // namespace meadow
