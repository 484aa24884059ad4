#pragma once

#include "app/SceneScan.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace meadow {
class BackStacker;
class Builder;
class CashTrigger;
class Field;
class Transform;
class Tutor;
class UIController;
} // namespace meadow

namespace meadow::app {

class Bot;
class BotBakery;
class BotTractor;
class BotUpgrades;

// The autoplay bot's judgement. From the current tutorial task, its step and its camera target,
// it picks what a player would do there and does it with the thumb alone (Bot): walk to a zone and
// stand still on it, harvest a field until the stack is full, stand at a feeder until unloaded or
// at a stack until it hands over, carry milk to the blender, or wait. With nothing to feed or pour (a
// game resumed at that task, its stack empty again) it fetches what is missing first, as a player
// would. After the restaurant's tasks it keeps the farm earning until the next zone is affordable.
// Call Tick once per frame, before the frame runs.
class BotAutoplay {
public:
    enum class Skill { Idle, StandOn, Harvest, Feed, Collect, Pour, Wait, Earn };

    struct CompletedTask {
        int step = 0;
        std::string name;
        double time = 0.0; // simulated seconds since the run began
    };

    // How close to a zone's or station's centre the bot stops.
    static constexpr float STAND_RADIUS = 0.35f;
    // How close to a plant the bot gets before it picks the next one.
    static constexpr float PLANT_RADIUS = 0.4f;
    // How far ahead the bot looks for the next plant when it stands on one the saw missed.
    static constexpr float PLANT_LOOKAHEAD = 1.5f;
    static constexpr float HARVEST_PATIENCE = 2.f;
    static constexpr float HARVEST_SHIFT = 3.f;
    // No nearer to the goal by this much over STUCK_TIME means something is in the way.
    static constexpr float STUCK_PROGRESS = 0.25f;
    static constexpr float STUCK_TIME = 0.75f;
    static constexpr float DETOUR_DISTANCE = 2.5f;
    // Standing this long at an empty output stack means nothing is being made for it.
    static constexpr float EMPTY_STACK_PATIENCE = 8.f;
    // How close to the serving table the bot waits for the first coins.
    static constexpr float WAIT_RADIUS = 2.5f;
    // Walking this long to a zone without standing on it sends the bot on a round of earning.
    static constexpr float ZONE_PATIENCE = 45.f;
    // Harvesting this long without the stack growing ends the gathering.
    static constexpr float GATHER_PATIENCE = 6.f;
    // How far before a bridge's end the bot lines up with its deck.
    static constexpr float BRIDGE_APPROACH = 1.5f;
    // Frames a tap is given to land before the bot taps again.
    static constexpr int TAP_FRAMES = 3;

    explicit BotAutoplay(Bot& bot);
    ~BotAutoplay();
    BotAutoplay(const BotAutoplay&) = delete;
    BotAutoplay& operator=(const BotAutoplay&) = delete;

    void Tick();

    // The upgrades bought through the panel; the loops set its onUpgradeBought.
    BotUpgrades& upgrades() { return *_upgrades; }

    // Raised for every task the tutorial completes, in order; chained completions come one by one.
    std::function<void(const CompletedTask&)> onTaskCompleted;
    const std::vector<CompletedTask>& completed() const { return _completed; }
    // "task 0 BuyField done at 12.35 s".
    static std::string Describe(const CompletedTask& task);

    // What the bot does during a task. From the first task after the restaurant's on, a zone the
    // money shown does not cover, and any task the bot has no skill for, is left for the loop a
    // player settles into (Skill::Earn): harvest, feed the cow, carry the milk to the blender,
    // collect the cash, and back to the zone once the money covers it.
    static Skill SkillFor(int step);
    Skill skill() const { return _skill; }
    // The tutorial's current step, or -1 before the scene has a tutor.
    int step() const;

private:
    Tutor* FindTutor();
    // The companion panel, when shown, is answered before anything else: the bot taps its buy
    // button where a thumb would. True while the panel is up.
    bool AnswerDogPanel();
    // From the first task after the restaurant's on, the bot walks to the dog's zone once while it
    // has no dog. True while on the way.
    bool FetchDog(int step);
    // While the review prompt is up the thumb answers it (no) once the box is at rest, and does
    // nothing else; true while it is up.
    bool AnswerPrompt();
    void OnTutorEvent(int newStep);
    void StandOn(Transform* target);
    void Harvest(Transform* target);
    void Feed(Transform* feeder);
    void Collect(Transform* stack);
    // Stands at the intake while milk is carried; fetches milk from the cow's stack otherwise.
    void Pour(Transform* intake);
    bool CarriesMilk();
    // Milk in the blender line, a milkshake on the belt or table, or a served visitor: coins will come.
    bool MilkshakesOnTheirWay() const;
    // One step of fetching: harvest until the stack is full, then stand at the makers' feeder
    // until it is empty; back to Errand::None then.
    void RunErrand();
    // A field stops cutting for a stack that was full when it came in, even once the stack has
    // room again (a capacity bought meanwhile): harvesting that long without the stack growing
    // sends what is carried to the cow, and the next round walks in afresh.
    bool GatheringStalled(const BackStacker& carried);
    // The field and feeder that feed the makers of the current task's stack: the rye field and
    // the first chicken trough for the eggs (picked up, or to pour at the bakery), the grass field
    // and the first cow feeder otherwise.
    Transform* ErrandField() const;
    bool FetchesEggs() const;
    Transform* ErrandFeeder() const;
    // Whether the stack holds something the feeder takes (anything, for a feeder of no known kind).
    bool CarriesFoodFor(Transform* feeder);
    BackStacker* CarriedStack();
    Transform* TaskTarget(int step) const;
    // The zone under a task's target still to be paid for more than the money shown.
    bool CannotAfford(Transform* target) const;
    // The money the bot keeps for the purchase the task asks for: upgrades are bought only from
    // the first task after the restaurant's on, with what is left beyond the next zone's price.
    int UpgradeReserve(bool running, int step, Transform* target) const;
    void Earn();
    // After the last task: the cheapest zone still on offer once the money covers it, upgrades
    // with what is left over, and the earning loop in between.
    void KeepPlaying();
    Builder* CheapestZoneOnOffer();
    // The pickup of the nearest pile with coins, kept until that pile is empty; null when every pile
    // is empty.
    CashTrigger* RichestPickup();
    Field* FieldAt(Transform* target) const;
    // The next point on the way to the goal: the near end of a bridge that lies between the two,
    // then its far end; the goal itself otherwise.
    Vector3 ByTheBridges(const Vector3& at, const Vector3& goal);
    // The zones that sell bridges, found once: a search of the scene with its hidden objects costs
    // more than the rest of the frame.
    const std::vector<Ref<Builder>>& BridgeZones();
    // Walks towards the goal around whatever blocks the straight line; true once there.
    bool Walk(Vector3 goal, float radius);

    Bot& _bot;
    std::unique_ptr<BotUpgrades> _upgrades;
    SceneScan<Builder> _zones;
    SceneScan<CashTrigger> _pickups;
    Ref<CashTrigger> _pickup;
    std::unique_ptr<BotBakery> _bakery;
    std::unique_ptr<BotTractor> _tractor;
    Ref<Tutor> _tutor;
    Ref<UIController> _ui;
    std::vector<Ref<Builder>> _bridgeZones;
    bool _bridgeZonesFound = false;
    int _tapWait = 0;
    bool _answered = false;
    Subscription _subscription;
    std::vector<CompletedTask> _completed;
    Skill _skill = Skill::Idle;

    int _plant = -1;
    float _harvestIdle = 0.f;
    int _harvestWeight = -1;
    int _harvestSide = 0;
    // The loop a player settles into, one station after the other.
    enum class Round { Gather, Feed, FetchMilk, Pour, Cash };
    Round _round = Round::Gather;
    float _zoneTime = 0.f;
    bool _earnRound = false;
    // Fetching grass for the makers: harvest a full stack, then empty it into the feeder.
    enum class Errand { None, Gathering, Feeding };
    Errand _errand = Errand::None;
    float _waitedAtEmptyStack = 0.f;
    float _gatherIdle = 0.f;
    int _gatherWeight = 0;
    int _fetchedWeight = -1;
    Vector3 _goal{0.f};
    float _closest = 0.f;
    float _sinceProgress = 0.f;
    bool _detouring = false;
    Vector3 _detour{0.f};
    float _detourTime = 0.f;
    int _detourSide = 1;
};

} // namespace meadow::app
