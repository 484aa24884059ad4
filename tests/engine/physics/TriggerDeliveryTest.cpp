/*
 * Runs small scenes frame by frame and checks which components hear trigger enters and exits, in
 * what order, and at what point of the frame. The fixture's log holds the evidence as strings with
 * the receiver first, so "Zone<exit:Player" means Zone heard Player leave. Helper components make
 * changes from inside the engine's own calls: one destroys what enters it, one disables a collider
 * in a chosen phase, one alters the scene from an exit. The tests run a frame to let overlaps
 * begin, then clear the log so that those enters don't mix with the events being checked.
 */
#include "PhysicsFixture.h"

#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace meadow::test {
namespace {

using TriggerDelivery = PhysicsFixture;

// Takes whatever enters and destroys it, as a collector takes a coin.
class Collector : public Component {
public:
    // Counts deliveries, not objects, so a second enter for an object already being destroyed
    // would show up here.
    int taken = 0;
    void OnTriggerEnter(Collider& other) override {
        ++taken;
        Destroy(other.gameObject());
    }
};

TEST_F(TriggerDelivery, AnItemBeingDestroyedEntersNothingMore) {
    // Two collectors overlap the same coin in the same step: only the first takes it.
    BoxCollider* left = Volume("Left", {0.f, 1.f, 0.f});
    // The volumes stand at x 0 and 0.5 with the coin at 0.25 between them, so a single step finds
    // both overlaps.
    BoxCollider* right = Volume("Right", {0.5f, 1.f, 0.f});
    auto* a = left->gameObject()->AddComponent<Collector>();
    auto* b = right->gameObject()->AddComponent<Collector>();
    Character("Coin", {0.25f, 0.f, 0.f}, true, true);
    Frames(1);
    // The sum is checked because either collector may be the one served first.
    EXPECT_EQ(a->taken + b->taken, 1) << "money counted once";
    EXPECT_EQ(CountLogged("Coin<enter:Left") + CountLogged("Coin<enter:Right"), 0)
        << "the coin's own components are being destroyed: they hear nothing";
    EXPECT_EQ(CountLogged("Left<enter:Coin") + CountLogged("Right<enter:Coin"), 1);
    // The expected count follows the winner: if Left took the coin, Left must hear 1 exit and
    // Right 0, and the reverse if Right did.
    EXPECT_EQ(CountLogged("Left<exit:Coin"), a->taken) << "the taker hears the coin go";
    EXPECT_EQ(CountLogged("Right<exit:Coin"), b->taken) << "no exit for an enter that was never delivered";
    EXPECT_EQ(world()->triggerPairCount(), 0u);

    // A component whose destroy is pending hears nothing; its object's other components do.
    RigidBody* player = Character("Player", {10.f, 0.f, 0.f}, true);
    Volume("Zone", {10.f, 1.f, 0.f});
    // Destroys the recorder component alone, before the frame in which the overlap is first found,
    // so the enter comes up while that destroy is still pending.
    Destroy(player->GetComponent<TriggerRecorder>());
    log.clear();
    Frames(1);
    EXPECT_EQ(log, std::vector<std::string>({"Zone<enter:Player"}));
}

// Records where its object's exits arrive: inside a change made in a given phase, or after it.
class PhaseSwitch : public Behaviour {
public:
    enum class Phase { Fixed, Update, Late };
    Phase phase = Phase::Update;
    Collider* target = nullptr;
    std::vector<std::string>* log = nullptr;
    // Run uses target and log unchecked, so both must be set before a frame runs with this true.
    bool armed = false;
    size_t logBefore = 0, logAfter = 0;
    // SIZE_MAX stands for "not sampled yet", since 0 is a valid log size.
    size_t logAtUpdate = SIZE_MAX;

    void FixedUpdate() override { Run(Phase::Fixed); }
    void Update() override {
        // Samples once, in the first Update after the change made in FixedUpdate; armed is already
        // false by then. Later frames must not overwrite the value.
        if (phase == Phase::Fixed && !armed && logAtUpdate == SIZE_MAX) {
            logAtUpdate = log->size();
        }
        Run(Phase::Update);
    }
    void LateUpdate() override { Run(Phase::Late); }

private:
    void Run(Phase now) {
        if (!armed || now != phase) {
            return;
        }
        // Disarmed first, so the change happens once even if the phase runs again.
        armed = false;
        // The two sizes bracket SetEnabled: if they are equal, no callback was logged from inside
        // the call.
        logBefore = log->size();
        target->SetEnabled(false);
        logAfter = log->size();
    }
};

TEST_F(TriggerDelivery, ExitsOfADisableWaitForTheFramesTriggerPhase) {
    struct Case {
        const char* name;
        PhaseSwitch::Phase phase;
        bool heardByUpdate; // a step follows in the same frame only after FixedUpdate
    };
    const Case cases[] = {
        {"FixedUpdate", PhaseSwitch::Phase::Fixed, true},
        {"Update", PhaseSwitch::Phase::Update, false},
        {"LateUpdate", PhaseSwitch::Phase::Late, false},
    };
    float x = 0.f;
    for (const Case& c : cases) {
        // Players and zones of earlier cases stay in the scene, so each case moves 10 along x to
        // keep clear of them.
        x += 10.f;
        Character("Player", {x, 0.f, 0.f}, true);
        BoxCollider* zone = Volume("Zone", {x, 1.f, 0.f});
        Frames(1);
        // One overlap logs two enters, one for each side.
        ASSERT_EQ(log.size(), 2u) << c.name;
        log.clear();
        auto* sw = Create("Switch")->AddComponent<PhaseSwitch>();
        sw->phase = c.phase;
        sw->target = zone;
        sw->log = &log;
        sw->armed = true;
        Frames(1);
        EXPECT_EQ(sw->logAfter, sw->logBefore) << c.name << ": nothing is called inside SetEnabled";
        EXPECT_EQ(log, std::vector<std::string>({"Player<exit:Zone", "Zone<exit:Player"}))
            << c.name << ": delivered within the frame";
        if (c.heardByUpdate) {
            EXPECT_EQ(sw->logAtUpdate, 2u) << c.name << ": at the step's trigger phase, before Update";
        }
        EXPECT_EQ(world()->pendingExitCount(), 0u);
        Destroy(sw->gameObject());
        // Enabling the zone again over its player can log new events; the frame lets them arrive
        // and the clear below keeps them out of the next case.
        zone->SetEnabled(true);
        Frames(1);
        log.clear();
    }
}

TEST_F(TriggerDelivery, ExitsWaitingTogetherGoOutInTheOrderTheirPairsBegan) {
    RigidBody* player = Character("Player", {0.f, 0.f, 0.f}, true);
    BoxCollider* first = Volume("First", {0.f, 1.f, 0.f});
    Frames(1);
    // Created a frame later than First, so that the two pairs have a known order of beginning.
    BoxCollider* second = Volume("Second", {0.5f, 1.f, 0.f});
    Frames(1);
    ASSERT_EQ(log.size(), 4u);
    log.clear();
    // Ended in the other order, and the newer collider has the higher id too.
    second->SetEnabled(false);
    first->gameObject()->SetActive(false);
    // Both pairs have already ended from the zones' side. Ending them again from the player's side
    // must not queue more exits, so the count below stays at 2.
    player->GetComponent<CapsuleCollider>()->SetEnabled(false);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(world()->pendingExitCount(), 2u);
    Frames(1);
    std::vector<std::string> expected = {"Player<exit:First", "First<exit:Player", "Player<exit:Second",
                                         "Second<exit:Player"};
    EXPECT_EQ(log, expected);
}

// Changes the scene from inside an exit.
class SceneChanger : public Behaviour {
public:
    enum class Action { DestroyOther, DeactivateThird, ReparentThird, StartRoutine, DisableOwnCollider };
    Action action = Action::DestroyOther;
    GameObject* third = nullptr;
    int exits = 0;
    int routineSteps = 0;

    Routine Count() {
        // Steps once at the start and once after the wait, so a count of 2 proves that a routine
        // started inside an exit is also resumed.
        ++routineSteps;
        co_await NextFrame{};
        ++routineSteps;
    }

    void OnTriggerExit(Collider& other) override {
        // Counted before the action, because the action can bring on a further exit to this same
        // handler: deactivating Third leads to a second call, for Third.
        ++exits;
        switch (action) {
        case Action::DestroyOther:
            Destroy(other.gameObject());
            break;
        case Action::DeactivateThird:
            third->SetActive(false);
            break;
        case Action::ReparentThird:
            third->transform()->SetParent(transform());
            break;
        case Action::StartRoutine:
            StartRoutine(Count());
            break;
        case Action::DisableOwnCollider:
            GetComponent<BoxCollider>()->SetEnabled(false);
            break;
        }
    }
};

TEST_F(TriggerDelivery, AnExitHandlerMayChangeTheScene) {
    using Action = SceneChanger::Action;
    const Action actions[] = {Action::DestroyOther, Action::DeactivateThird, Action::ReparentThird,
                              Action::StartRoutine, Action::DisableOwnCollider};
    // The player's exit is caused by a deactivation (delivered at the trigger phase) or by its
    // destroy (delivered while the destroy is carried out).
    for (bool destroyPlayer : {false, true}) {
        // The runs use x from 10 to 50 for deactivation and from 110 to 150 for destruction.
        float x = destroyPlayer ? 100.f : 0.f;
        for (Action action : actions) {
            x += 10.f;
            std::string name = std::to_string(static_cast<int>(action)) + (destroyPlayer ? " destroy" : " deactivate");
            // Held through a Ref because the object may be destroyed before the checks, which then
            // expect get() to give null.
            Ref<GameObject> player = Character("Player", {x, 0.f, 0.f}, true)->gameObject();
            BoxCollider* zone = Volume("Zone", {x, 1.f, 0.f});
            // A third party inside the same zone, whose own exit may follow from the handler.
            Ref<GameObject> third = Character("Third", {x + 0.5f, 0.f, 0.f}, true)->gameObject();
            auto* changer = zone->gameObject()->AddComponent<SceneChanger>();
            changer->action = action;
            changer->third = third.get();
            Frames(1);
            // Two pairs, Player with Zone and Third with Zone, each heard on both sides.
            ASSERT_EQ(log.size(), 4u) << name;
            log.clear();
            if (destroyPlayer) {
                Destroy(player.get());
            } else {
                player->SetActive(false);
            }
            // The exit arrives in the first frame; a routine started from it needs the second to
            // take its last step.
            Frames(2);
            // Binds the destroy runs alone; after a deactivation the player's own exit may be
            // logged or not.
            EXPECT_FALSE(Logged("Player<exit:Zone") && destroyPlayer) << name << ": the destroyed side is not called";
            EXPECT_TRUE(Logged("Zone<exit:Player")) << name;
            switch (action) {
            case Action::DestroyOther:
                EXPECT_FALSE(player.get()) << name;
                break;
            case Action::DeactivateThird:
            case Action::DisableOwnCollider:
                EXPECT_EQ(CountLogged("Zone<exit:Third"), 1) << name;
                EXPECT_EQ(CountLogged("Third<exit:Zone"), 1) << name;
                break;
            case Action::ReparentThird:
                EXPECT_EQ(third->transform()->parent(), zone->transform()) << name;
                break;
            case Action::StartRoutine:
                EXPECT_EQ(changer->routineSteps, 2) << name;
                break;
            }
            // One exit for the player, plus one if Third's followed: 2 for DeactivateThird and
            // DisableOwnCollider.
            EXPECT_EQ(changer->exits, 1 + CountLogged("Zone<exit:Third")) << name;
            EXPECT_EQ(world()->pendingExitCount(), 0u) << name;
            log.clear();
            // Removing a zone that still holds Third can log more exits, hence the frame and the
            // second clear before the next action.
            Destroy(zone->gameObject());
            Destroy(player.get());
            Destroy(third.get());
            Frames(1);
            log.clear();
        }
    }
}

TEST_F(TriggerDelivery, ExitsWaitingWhenTheColliderIsDestroyedStillReachThePartner) {
    // Deactivated in Update, destroyed in the same frame: its collider is gone before the end of
    // the frame, so the exit goes out while the destroy is carried out.
    Ref<GameObject> player = Character("Player", {0.f, 0.f, 0.f}, true)->gameObject();
    Volume("Zone", {0.f, 1.f, 0.f});
    Frames(1);
    log.clear();
    // Ends the overlap and leaves its exit waiting; the destroy requested next removes the player
    // before a later frame could deliver it.
    player->SetActive(false);
    Destroy(player.get());
    Frames(1);
    EXPECT_FALSE(player.get());
    // The zone's side alone is expected: the player's recorder goes with its object.
    EXPECT_EQ(log, std::vector<std::string>({"Zone<exit:Player"}));
}

} // namespace
} // namespace meadow::test
