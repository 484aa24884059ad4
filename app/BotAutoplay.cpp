/*
 * Turns the current tutorial task into thumb input, frame by frame. Tick lets claims on the thumb
 * go in a fixed order (prompt, tractor, dog panel, dog zone, then shopping), and the first that is
 * busy ends the frame. What remains goes to the task's skill, to the earning loop, or to free play
 * after the last task. The skills move through Walk, which adds bridge crossings and detours
 * before Bot feeds the stick. Errand, round and timers persist between frames, so the skills act
 * as small state machines; a completed task clears the errand but leaves the earning round where
 * it was.
 */
#include "app/BotAutoplay.h"

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ReviewPanel.h"
#include "game/ui/UIController.h"

#include "app/Bot.h"
#include "app/BotBakery.h"
#include "app/BotTractor.h"
#include "app/BotUpgrades.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/construction/Builder.h"
#include "game/construction/BuilderType.h"
#include "game/core/SaveManager.h"
#include "game/fields/Field.h"
#include "game/player/PlayerController.h"
#include "game/production/Blender.h"
#include "game/production/BlenderCollector.h"
#include "game/production/Conveyor.h"
#include "game/resources/BackStacker.h"
#include "game/resources/ResourceChunk.h"
#include "game/resources/ResourceCollector.h"
#include "game/resources/Stacker.h"
#include "game/restaurant/CashStacker.h"
#include "game/restaurant/CashTrigger.h"
#include "game/restaurant/ResourceTable.h"
#include "game/restaurant/VisitorController.h"
#include "game/tutorial/Tutor.h"
#include "game/tutorial/TutorStep.h"
#include "game/ui/UIController.h"
#include "game/workers/AnimalTrigger.h"
#include "game/workers/DogPanel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace meadow::app {

// The tractor walks through a callback into this object's Walk, so both share one set of progress
// and detour state. The callback holds this, which ties the tractor to an autoplay that stays at
// its address.
BotAutoplay::BotAutoplay(Bot& bot)
    : _bot(bot), _upgrades(std::make_unique<BotUpgrades>(bot)), _bakery(std::make_unique<BotBakery>()),
      _tractor(std::make_unique<BotTractor>(bot, [this](Vector3 goal, float radius) { return Walk(goal, radius); })) {}

// The tutor's handler captures this, so it has to be removed before the object goes. A tutor that
// is already gone leaves nothing to unsubscribe from.
BotAutoplay::~BotAutoplay() {
    if (Tutor* tutor = _tutor.get()) {
        tutor->OnTutorEvent.Remove(_subscription);
    }
}

std::string BotAutoplay::Describe(const CompletedTask& task) {
    // A name too long for the 128 characters is cut short by snprintf, which still ends the string
    // with a terminator.
    char line[128];
    std::snprintf(line, sizeof line, "task %d %s done at %.2f s", task.step, task.name.c_str(), task.time);
    return line;
}

// Steps without a case of their own fall to the range check: a step inside the tutorial means
// StandOn, while -1 (no tutor) or a step past the last means Idle. Tick may still replace the
// answer, for instance with Earn.
BotAutoplay::Skill BotAutoplay::SkillFor(int step) {
    switch (static_cast<TutorStep>(step)) {
    case TutorStep::CollectGrass:
        return Skill::Harvest;
    case TutorStep::FeedCow:
        return Skill::Feed;
    case TutorStep::CollectMilk:
    case TutorStep::CollectEggs:
        return Skill::Collect;
    case TutorStep::PourMilk:
        return Skill::Pour;
    case TutorStep::Wait:
        return Skill::Wait;
    default:
        // Zones to buy, feeders to empty the stack into, stacks to pick up from: all by standing there.
        return step >= 0 && step < TUTOR_STEP_COUNT ? Skill::StandOn : Skill::Idle;
    }
}

// Reads the cached tutor without searching for one, so the answer stays -1 until a Tick has got as
// far as FindTutor.
int BotAutoplay::step() const {
    Tutor* tutor = _tutor.get();
    return tutor ? tutor->GetCurrentStep() : -1;
}

// Finding and subscribing go together, so each tutor found is subscribed to once. When the
// reference no longer holds, the next call searches again and _subscription then belongs to the
// new tutor.
Tutor* BotAutoplay::FindTutor() {
    if (!_tutor) {
        if (Tutor* tutor = FindObjectOfType<Tutor>()) {
            _tutor = Ref<Tutor>(tutor);
            _subscription = tutor->OnTutorEvent.Add([this](int newStep) { OnTutorEvent(newStep); });
        }
    }
    return _tutor.get();
}

// The event carries the step that begins, so the completed one is the step before it: an event
// with 3 records task 2. The time falls back to 0 when no runtime is current.
void BotAutoplay::OnTutorEvent(int newStep) {
    CompletedTask task;
    task.step = newStep - 1;
    task.name = TutorStepName(static_cast<TutorStep>(task.step));
    task.time = Runtime::Current() ? Runtime::Current()->time().time : 0.0;
    _completed.push_back(task);
    // The plant, the errand and the wait belong to the old task's target; kept, they would send
    // the bot off on the finished task's business. They are cleared before the callback runs, so a
    // listener sees the new state.
    _plant = -1;
    _errand = Errand::None;
    _waitedAtEmptyStack = 0.f;
    if (onTaskCompleted) {
        onTaskCompleted(task);
    }
}

// Holds the stick at rest while the panel is up and taps at intervals. A tap sets the wait to 3,
// the next three calls count it down to 0, and the fourth taps again if the panel is still there.
bool BotAutoplay::AnswerDogPanel() {
    if (!_ui) {
        _ui = Ref<UIController>(FindObjectOfType<UIController>());
    }
    UIController* ui = _ui.get();
    if (!ui || ui->currentUIPanel() != UIController::UIPanelType::Dog) {
        // With the wait cleared here, the panel is tapped on the first frame it is next seen.
        _tapWait = 0;
        return false;
    }
    _bot.Release();
    if (_tapWait > 0) {
        --_tapWait;
        return true;
    }
    DogPanel* panel = ui->GetPanel<DogPanel>();
    Button* buy = panel ? panel->buyDogButton() : nullptr;
    RectTransform* rect = buy ? RectTransform::Of(buy->gameObject()) : nullptr;
    if (rect) {
        _bot.Tap(rect->GetScreenRect().center());
        _tapWait = TAP_FRAMES;
    }
    return true;
}

// One tap per showing: _answered blocks a second one until the panel has been seen closed. Unlike
// the dog panel there is no retry after a number of frames.
bool BotAutoplay::AnswerPrompt() {
    if (!_ui) {
        _ui = Ref<UIController>(FindObjectOfType<UIController>());
    }
    UIController* ui = _ui.get();
    ReviewPanel* prompt = ui ? ui->GetPanel<ReviewPanel>() : nullptr;
    // The prompt is null whenever the controller is, so testing it first also guards the use of ui
    // after it.
    if (!prompt || ui->currentUIPanel() != UIController::UIPanelType::Review) {
        _answered = false;
        return false;
    }
    _bot.Release();
    Button* no = prompt->noButton();
    // The tap goes to the button's place on the screen at this moment, so a box still sliding is
    // left alone. _answered is set only when a tap was really sent; without a rect the next frame
    // tries again.
    if (!_answered && no && !prompt->sliding()) {
        if (const RectTransform* rect = RectTransform::Of(no->gameObject())) {
            _bot.Tap(rect->GetScreenRect().center());
            _answered = true;
        }
    }
    return true;
}

// Gives way as soon as a dog is in the save data or the zone counts as used. Steps past the last
// task also pass the first test, so free play fetches the dog as well.
bool BotAutoplay::FetchDog(int step) {
    if (step < static_cast<int>(TutorStep::BuyGrassWorker) || SaveManager::GetSaveDataByType(AnimalType::Dog)) {
        return false;
    }
    AnimalTrigger* zone = FindObjectOfType<AnimalTrigger>();
    if (!zone || zone->isUsed()) {
        return false;
    }
    Walk(zone->transform()->position(), STAND_RADIUS);
    return true;
}

// Chooses at most one activity for the frame. The order matters because the stick has one value:
// whatever feeds it later in the same frame would override what came before, hence the early
// returns.
void BotAutoplay::Tick() {
    if (AnswerPrompt()) {
        return;
    }
    Tutor* tutor = FindTutor();
    const int current = tutor ? tutor->GetCurrentStep() : -1;
    // Riding, the stick steers the tractor whatever the task: the tractor's errand comes first.
    if (_tractor->Drive(CarriedStack()) || AnswerDogPanel() || FetchDog(current)) {
        return;
    }
    // INT_MAX as the reserve leaves no money free for upgrades, so the shopping can finish but not
    // start a purchase. Boarding waits for a frame in which it reports that it is no longer busy.
    if (_tractor->WantsToBoard(current, CarriedStack())) {
        // An upgrade panel left open by the shopping would keep the stick from walking.
        if (!_upgrades->Tick(INT_MAX)) {
            _tractor->Board();
        }
        return;
    }
    // This range test is what makes the later index into tasks() valid; with running false, no
    // task target is read.
    const bool running =
        tutor && tutor->isUseTutor() && current >= 0 && current < static_cast<int>(tutor->tasks().size());
    // Past the last task the farm is played freely. The test for an empty list is needed because
    // step 0 of 0 tasks would otherwise count as finished.
    if (tutor && !tutor->tasks().empty() && current >= static_cast<int>(tutor->tasks().size())) {
        KeepPlaying();
        return;
    }
    _skill = running ? SkillFor(current) : Skill::Idle;
    Transform* target = running ? tutor->tasks()[static_cast<size_t>(current)].CameraTarget : nullptr;
    // Resumed at the first pickup, the coins that lay on the pile are gone with the quit: it waits
    // for new ones as for the first, making milkshakes when none is on its way.
    if (running && current == static_cast<int>(TutorStep::CollectMoney) && !RichestPickup()) {
        _skill = Skill::Wait;
    }
    // Remembered beside the skill because StandOn alone does not tell a bakery pour, which needs a
    // way around obstacles, from an ordinary zone.
    bool pourAtBakery = false;
    if (running) {
        // The bakery's plan overrides both skill and target. For eggs the target becomes that of
        // the CollectEggs task, whichever task is current, so Collect can be used unchanged.
        switch (_bakery->PlanFor(current, CarriedStack())) {
        case BotBakery::Plan::Pour:
            _skill = Skill::StandOn;
            target = _bakery->collector();
            pourAtBakery = true;
            break;
        case BotBakery::Plan::FetchEggs:
            _skill = Skill::Collect;
            target = TaskTarget(static_cast<int>(TutorStep::CollectEggs));
            break;
        case BotBakery::Plan::Earn:
            _skill = Skill::Earn;
            break;
        case BotBakery::Plan::None:
            break;
        }
    }
    // The remaining skills dereference their target, so a missing one turns them into Idle here.
    // Wait and Earn are exempt: Wait tests the target itself and Earn looks up its own stations.
    if (!target && _skill != Skill::Wait && _skill != Skill::Earn) {
        _skill = Skill::Idle;
    }
    if (running && current >= static_cast<int>(TutorStep::BuyGrassWorker)) {
        // A zone the bot cannot get onto for long is left for a round of earning, then tried again.
        _zoneTime = _skill == Skill::StandOn && !_earnRound ? _zoneTime + Time::deltaTime() : 0.f;
        // The round starts at Gather so that it is a whole one. _earnRound then holds, and keeps
        // _zoneTime at 0, until the Cash stage of Earn finds no pile left.
        if (_zoneTime >= ZONE_PATIENCE) {
            _earnRound = true;
            _round = Round::Gather;
        }
        // Eggs are fetched as milk is: by feeding the makers until the stack has some.
        const bool fetching = _skill == Skill::Collect && !_earnRound;
        // From here on only two things escape Earn: fetching, and standing at a target that need
        // not wait for money. With 150 coins and a zone at 200 the bot earns; at 200 it walks to
        // the zone.
        if (!fetching && (_skill != Skill::StandOn || _earnRound || CannotAfford(target))) {
            _skill = Skill::Earn;
        }
    }
    // Shopping is asked after the skill is settled, since the reserve depends on the final target.
    // While it is busy it has the thumb, and the switch below must not feed the stick.
    if (_upgrades->Tick(UpgradeReserve(running, current, target))) {
        return;
    }
    switch (_skill) {
    case Skill::StandOn:
        if (pourAtBakery && _bot.player()) {
            Walk(_bakery->WayTo(_bot.player()->transform()->position(), target->position()), STAND_RADIUS);
        } else {
            StandOn(target);
        }
        break;
    case Skill::Harvest:
        Harvest(target);
        break;
    case Skill::Feed:
        Feed(target);
        break;
    case Skill::Collect:
        Collect(target);
        break;
    case Skill::Pour:
        Pour(target);
        break;
    case Skill::Wait:
        // Near the table while milkshakes are on their way; otherwise make some (a game resumed
        // here has lost the milk poured before the quit).
        if (target && (_round == Round::Gather || _round == Round::Cash) && MilkshakesOnTheirWay()) {
            Walk(target->position(), WAIT_RADIUS);
        } else {
            // A round already at Feed, FetchMilk or Pour is carried on even when milkshakes are
            // coming, so a load on the back is not left half delivered.
            Earn();
        }
        break;
    case Skill::Earn:
        Earn();
        break;
    case Skill::Idle:
        _bot.Release();
        break;
    }
}

// The reserve rises with what lies ahead: INT_MAX before BuyGrassWorker blocks spending, an
// unbuilt zone at 300 keeps 300 back, and a target with no zone or a built one keeps nothing.
int BotAutoplay::UpgradeReserve(bool running, int step, Transform* target) const {
    if (running && step < static_cast<int>(TutorStep::BuyGrassWorker)) {
        return INT_MAX;
    }
    if (!running || !target) {
        return 0;
    }
    // The target may sit above its zone or below it in the hierarchy, so the children, hidden ones
    // included, are searched first and the parents after.
    Builder* zone = target->gameObject()->GetComponentInChildren<Builder>(true);
    if (!zone) {
        zone = target->gameObject()->GetComponentInParent<Builder>();
    }
    return zone && !zone->IsBuild() ? zone->cost() : 0;
}

// No target counts as not affordable, which sends Tick to earning. A target without a zone costs
// nothing, so it counts as affordable.
bool BotAutoplay::CannotAfford(Transform* target) const {
    if (!target) {
        return true;
    }
    Builder* zone = target->gameObject()->GetComponentInChildren<Builder>(true);
    if (!zone) {
        zone = target->gameObject()->GetComponentInParent<Builder>();
    }
    // A zone being paid is exempt: the balance falls while coins go in, and comparing the rest
    // with the price could pull the bot off halfway through.
    if (!zone || zone->IsBuild() || zone->isPaying()) {
        return false;
    }
    return SaveManager::GetSaveData().Money < zone->cost();
}

// Advances one stage per call at most. A change of stage returns without feeding the stick, so it
// keeps its last value for that frame and the new stage acts on the next call.
void BotAutoplay::Earn() {
    BackStacker* carried = CarriedStack();
    // What the first island's stops cannot take would block the back for good.
    if (Transform* intake = _bakery->IntakeFor(carried); intake && _bot.player()) {
        Walk(_bakery->WayTo(_bot.player()->transform()->position(), intake->position()), STAND_RADIUS);
        return;
    }
    switch (_round) {
    case Round::Gather: {
        // Milk ends the gathering at once and skips Feed, because the next place for it is the
        // blender. GatheringStalled comes last, so its timer runs only while the stack is neither
        // full nor holding milk.
        if (carried->IsFull(0) || CarriesMilk() || GatheringStalled(*carried)) {
            _round = CarriesMilk() ? Round::Pour : Round::Feed;
            return;
        }
        Transform* field = TaskTarget(static_cast<int>(TutorStep::CollectGrass));
        if (field) {
            Harvest(field);
        } else {
            _round = Round::FetchMilk;
        }
        return;
    }
    case Round::Feed: {
        Transform* feeder = TaskTarget(static_cast<int>(TutorStep::FeedCow));
        // What the cow does not eat (eggs picked up for a later task) stays on the back.
        if (!feeder || !CarriesFoodFor(feeder)) {
            _round = Round::FetchMilk;
            // FetchMilk shares this timer with Collect, so it has to start from zero or an older
            // wait would cut the new one short.
            _waitedAtEmptyStack = 0.f;
            return;
        }
        StandOn(feeder);
        return;
    }
    case Round::FetchMilk: {
        Transform* milkStack = TaskTarget(static_cast<int>(TutorStep::CollectMilk));
        Stacker* stack = milkStack ? milkStack->gameObject()->GetComponentInChildren<Stacker>(true) : nullptr;
        if (!milkStack || !stack) {
            _round = Round::Cash;
            return;
        }
        // The timer below counts only frames spent at the stack; the walk there does not use up
        // the patience.
        const bool arrived = Walk(milkStack->position(), STAND_RADIUS);
        if (!arrived) {
            return;
        }
        // Items out of reach (a carrier took the near ones) count as none: waiting ends once the
        // back stops filling.
        if (stack->CheckAvailabilityResources() && !carried->IsFull(0) &&
            carried->GetWeightBackpack() != _fetchedWeight) {
            // Each change in weight restarts the wait. Going from 4 to 6 resets it; a stack that
            // stays at 6 lets it run, even if items still show as available.
            _fetchedWeight = carried->GetWeightBackpack();
            _waitedAtEmptyStack = 0.f;
            return;
        }
        // The cow makes milk a while after the grass: wait for it, not for ever.
        _waitedAtEmptyStack += Time::deltaTime();
        // A full back leaves at once, a back with some milk after 4 s, and one without milk after
        // 8 s.
        if (carried->IsFull(0) || (CarriesMilk() && _waitedAtEmptyStack >= EMPTY_STACK_PATIENCE * 0.5f) ||
            _waitedAtEmptyStack >= EMPTY_STACK_PATIENCE) {
            // A back that is full of something other than milk has nothing to pour, so it goes on
            // to the cash.
            _round = CarriesMilk() ? Round::Pour : Round::Cash;
            _waitedAtEmptyStack = 0.f;
        }
        return;
    }
    case Round::Pour: {
        Transform* intake = TaskTarget(static_cast<int>(TutorStep::PourMilk));
        // The stage ends when the last milk has left the back, not on arrival, so the bot stands
        // at the intake for as long as unloading takes.
        if (!intake || !CarriesMilk()) {
            _round = Round::Cash;
            return;
        }
        StandOn(intake);
        return;
    }
    case Round::Cash: {
        CashTrigger* pickup = RichestPickup();
        if (!pickup) {
            // No coins left closes the round. This is also where an _earnRound begun by Tick ends,
            // which lets the bot try its zone again.
            _round = Round::Gather;
            _earnRound = false;
            return;
        }
        // Around what stands between on the island's mesh: the chicken barn stands between the
        // cake pile and much of the second island.
        if (PlayerController* player = _bot.player()) {
            Walk(_bakery->WayTo(player->transform()->position(), pickup->transform()->position()), STAND_RADIUS);
        }
        return;
    }
    }
}

// The cheapest zone's price is the reserve for upgrades, so shopping does not eat the money saved
// for it; with no zone left the reserve is 0.
void BotAutoplay::KeepPlaying() {
    _skill = Skill::Earn;
    Builder* zone = CheapestZoneOnOffer();
    if (_upgrades->Tick(zone ? zone->cost() : 0)) {
        return;
    }
    // A zone goes on taking coins while the player stands on it, and takes none once the money is
    // spent: then the bot earns the rest first.
    const int money = SaveManager::GetSaveData().Money;
    // With a zone at 500 the bot sets out at 500 coins and, once payment has begun, stays below
    // that price until the money reaches 0.
    if (zone && money > 0 && (zone->isPaying() || money >= zone->cost()) && _bot.player()) {
        _skill = Skill::StandOn;
        const Vector3 at = zone->transform()->position();
        Walk(_bakery->WayTo(_bot.player()->transform()->position(), at), STAND_RADIUS);
        return;
    }
    Earn();
}

// A zone being paid wins at once, even over a cheaper one, so that a purchase is finished before
// another begins. Among the rest an equal price keeps the zone found first, and null means nothing
// is on offer.
Builder* BotAutoplay::CheapestZoneOnOffer() {
    Builder* cheapest = nullptr;
    for (Builder* zone : _zones.Get()) {
        if (zone->IsBuild() || !zone->isActiveAndEnabled()) {
            continue;
        }
        if (zone->isPaying()) {
            return zone;
        }
        if (!cheapest || zone->cost() < cheapest->cost()) {
            cheapest = zone;
        }
    }
    return cheapest;
}

// Chooses by distance, not by the number of coins: of 5 coins 3 units away and 50 coins 10 units
// away it takes the 5, since 9 is less than 100 in squared distance.
CashTrigger* BotAutoplay::RichestPickup() {
    // The pile chosen is kept until it is collected: two piles filling at once would otherwise
    // send the bot back and forth between them.
    if (CashTrigger* chosen = _pickup.get(); chosen && chosen->cashStacker() && chosen->cashStacker()->allCoins() > 0) {
        return chosen;
    }
    PlayerController* player = _bot.player();
    CashTrigger* nearest = nullptr;
    float best = 0.f;
    for (CashTrigger* pickup : _pickups.Get()) {
        const CashStacker* pile = pickup->cashStacker();
        if (!pile || pile->allCoins() <= 0) {
            continue;
        }
        // Without a player all distances are 0, and the first pile with coins is kept.
        const float d =
            player ? SqrHorizontalDistance(player->transform()->position(), pickup->transform()->position()) : 0.f;
        if (!nearest || d < best) {
            best = d;
            nearest = pickup;
        }
    }
    // Stored even when null, so an emptied pile is forgotten and the next call searches afresh.
    _pickup = Ref<CashTrigger>(nearest);
    return nearest;
}

// Follows the milk from the intake through blender, belt and table to the visitors; one occupied
// stage is enough. It makes five scene searches per call, which is why Tick tests the cheaper
// conditions first.
bool BotAutoplay::MilkshakesOnTheirWay() const {
    const BlenderCollector* intake = FindObjectOfType<BlenderCollector>();
    const Blender* blender = FindObjectOfType<Blender>();
    const Conveyor* belt = FindObjectOfType<Conveyor>();
    const ResourceTable* table = FindObjectOfType<ResourceTable>();
    const VisitorController* service = FindObjectOfType<VisitorController>();
    const bool onBelt = belt && (belt->flyResourceChunk() ||
                                 std::any_of(belt->resourceChunks().begin(), belt->resourceChunks().end(),
                                             [](const Ref<ResourceChunk>& chunk) { return chunk.get() != nullptr; }));
    return (intake && intake->Occupied() > 0) ||
           (blender && (blender->milkAmount() > 0 || blender->milkshakeAmount() > 0 || blender->flyingCount() > 0)) ||
           onBelt || (table && table->GetFullCellIndex() != ResourceTable::NO_CELL) ||
           (service && !service->visitors().empty());
}

// Meant to be repeated: inside the radius Bot lets go of the stick, so further calls hold the bot
// in place, and they walk it back if it is pushed out. The target must not be null.
void BotAutoplay::StandOn(Transform* target) {
    Walk(target->position(), STAND_RADIUS);
}

// Takes any step, not just the current one, so the earning loop and the errands can find the
// stations of earlier tasks. The result is null for a step out of range or a task without a
// target.
Transform* BotAutoplay::TaskTarget(int step) const {
    Tutor* tutor = _tutor.get();
    if (!tutor || step < 0 || step >= static_cast<int>(tutor->tasks().size())) {
        return nullptr;
    }
    return tutor->tasks()[static_cast<size_t>(step)].CameraTarget;
}

BackStacker* BotAutoplay::CarriedStack() {
    PlayerController* player = _bot.player();
    return player ? player->GetComponent<BackStacker>() : nullptr;
}

// An empty back starts the errand, but the errand itself decides when it ends. Otherwise the first
// blade cut, with weight above 0, would send the bot back to the feeder with almost nothing.
void BotAutoplay::Feed(Transform* feeder) {
    BackStacker* carried = CarriedStack();
    if (_errand == Errand::None && carried && carried->GetWeightBackpack() == 0) {
        _errand = Errand::Gathering;
    }
    if (_errand != Errand::None) {
        RunErrand();
        return;
    }
    StandOn(feeder);
}

void BotAutoplay::Collect(Transform* target) {
    if (_errand != Errand::None) {
        RunErrand();
        return;
    }
    const bool arrived = Walk(target->position(), STAND_RADIUS);
    Stacker* stack = target->gameObject()->GetComponentInChildren<Stacker>(true);
    // The wait counts unbroken time at an empty stack: being on the way, or one item appearing,
    // sets it back to 0.
    if (!arrived || !stack || stack->CheckAvailabilityResources()) {
        _waitedAtEmptyStack = 0.f;
        return;
    }
    _waitedAtEmptyStack += Time::deltaTime();
    // After 8 s an errand begins. Food already on the back goes straight to the feeder; otherwise
    // harvesting comes first.
    if (_waitedAtEmptyStack >= EMPTY_STACK_PATIENCE) {
        // Nothing is being made: bring the makers something to make it from.
        _errand = CarriesFoodFor(ErrandFeeder()) ? Errand::Feeding : Errand::Gathering;
        _waitedAtEmptyStack = 0.f;
    }
}

// One milk is enough: five grass and one milk answer true, so a mixed load goes to the blender
// before the feeder.
bool BotAutoplay::CarriesMilk() {
    BackStacker* carried = CarriedStack();
    if (!carried) {
        return false;
    }
    for (const Ref<ResourceChunk>& item : carried->resources()) {
        if (item && item->ResourceType == ResourceType::Milk) {
            return true;
        }
    }
    return false;
}

// Without milk this hands over to Collect, which may begin an errand of its own; the errand then
// runs on across calls until it ends or milk reaches the back.
void BotAutoplay::Pour(Transform* intake) {
    if (CarriesMilk()) {
        // A feeder never takes milk: an errand to empty the stack there would not end.
        _errand = Errand::None;
        StandOn(intake);
        return;
    }
    if (Transform* milkStack = TaskTarget(static_cast<int>(TutorStep::CollectMilk))) {
        Collect(milkStack);
    } else {
        _bot.Release();
    }
}

// Must be called at most once a frame, since each call adds the frame's time. A weight of 3
// unchanged for 6 s answers true once and restarts the timer; an empty back never stalls. Earn and
// RunErrand share the two fields.
bool BotAutoplay::GatheringStalled(const BackStacker& carried) {
    const int weight = carried.GetWeightBackpack();
    _gatherIdle = weight == _gatherWeight ? _gatherIdle + Time::deltaTime() : 0.f;
    _gatherWeight = weight;
    if (weight > 0 && _gatherIdle >= GATHER_PATIENCE) {
        _gatherIdle = 0.f;
        return true;
    }
    return false;
}

void BotAutoplay::RunErrand() {
    BackStacker* carried = CarriedStack();
    if (!carried) {
        _errand = Errand::None;
        _bot.Release();
        return;
    }
    // The change to Feeding falls through to the next test in the same frame, so a load the feeder
    // does not take ends the errand right away instead of causing a walk.
    if (_errand == Errand::Gathering && (carried->IsFull(0) || GatheringStalled(*carried))) {
        _errand = Errand::Feeding;
    }
    if (_errand == Errand::Feeding && !CarriesFoodFor(ErrandFeeder())) {
        _errand = Errand::None;
        _bot.Release();
        return;
    }
    if (_errand == Errand::Gathering) {
        Transform* field = ErrandField();
        // The proper field can be missing, for example while the rye zone has no building; any
        // field found in the scene then serves.
        if (!field) {
            Field* any = FindObjectOfType<Field>();
            field = any ? any->transform() : nullptr;
        }
        if (field) {
            Harvest(field);
        } else {
            _bot.Release();
        }
        return;
    }
    if (Transform* feeder = ErrandFeeder()) {
        StandOn(feeder);
    } else {
        // Reached with a loaded back but no feeder, because CarriesFoodFor answers true for a null
        // feeder when anything is carried. Ending the errand here keeps it from hanging.
        _errand = Errand::None;
        _bot.Release();
    }
}

// A back with only eggs answers false at a feeder that accepts only grass, which is how the errand
// and the Feed stage know that unloading is over while the back is not empty.
bool BotAutoplay::CarriesFoodFor(Transform* feeder) {
    BackStacker* carried = CarriedStack();
    ResourceCollector* collector = feeder ? feeder->gameObject()->GetComponent<ResourceCollector>() : nullptr;
    if (!carried || !collector) {
        return carried && carried->GetWeightBackpack() > 0;
    }
    for (const Ref<ResourceChunk>& item : carried->resources()) {
        if (item && collector->Accepts(item->ResourceType)) {
            return true;
        }
    }
    return false;
}

bool BotAutoplay::FetchesEggs() const {
    return step() == static_cast<int>(TutorStep::CollectEggs) || step() == static_cast<int>(TutorStep::PourEggs);
}

Transform* BotAutoplay::ErrandField() const {
    if (FetchesEggs()) {
        Transform* zone = TaskTarget(static_cast<int>(TutorStep::BuyRye));
        // The task's target is the zone that sells the bed, so the way to the field leads through
        // its builder to the building; null until there is one.
        Builder* builder = zone ? zone->gameObject()->GetComponentInChildren<Builder>(true) : nullptr;
        GameObject* bed = builder ? builder->GetBuilding() : nullptr;
        return bed ? bed->transform() : nullptr;
    }
    return TaskTarget(static_cast<int>(TutorStep::CollectGrass));
}

Transform* BotAutoplay::ErrandFeeder() const {
    if (FetchesEggs()) {
        Transform* zone = TaskTarget(static_cast<int>(TutorStep::BuyChickens));
        Builder* builder = zone ? zone->gameObject()->GetComponentInChildren<Builder>(true) : nullptr;
        GameObject* stall = builder ? builder->GetBuilding() : nullptr;
        // The stall itself is no use as a feeder: CarriesFoodFor looks for the collector on the
        // very object it is given, so the trough's own transform is returned.
        ResourceCollector* trough = stall ? stall->GetComponentInChildren<ResourceCollector>() : nullptr;
        return trough ? trough->transform() : nullptr;
    }
    return TaskTarget(static_cast<int>(TutorStep::FeedCow));
}

Field* BotAutoplay::FieldAt(Transform* target) const {
    GameObject* go = target->gameObject();
    if (Field* field = go->GetComponentInParent<Field>()) {
        return field;
    }
    return go->GetComponentInChildren<Field>();
}

// Keeps one plant as the goal across frames and changes it when it is cut, reached or out of
// reach. A target with no field or no cells is simply stood on.
void BotAutoplay::Harvest(Transform* target) {
    Field* field = FieldAt(target);
    PlayerController* player = _bot.player();
    if (!field || !player || field->cellCount() == 0) {
        StandOn(target);
        return;
    }
    const Vector3 at = player->transform()->position();
    BackStacker* carried = CarriedStack();
    const int weight = carried ? carried->GetWeightBackpack() : 0;
    // The change in weight stands in for cutting: as long as it changes the bot is making headway,
    // and 2 s without a change triggers the shifted search below.
    _harvestIdle = weight != _harvestWeight ? 0.f : _harvestIdle + Time::deltaTime();
    _harvestWeight = weight;
    // Walk plant to plant: the saw cuts everything near the path, so the nearest standing one next.
    // A plant under the feet is out of the saw's reach: when nothing has been cut for a while, the
    // search starts a few steps away, on a side that turns each time.
    Vector3 from = at;
    if (_harvestIdle >= HARVEST_PATIENCE) {
        _harvestIdle = 0.f;
        // The side advances before it is used, so from 0 the first shift goes 3 units along +z,
        // then -x, -z and +x. Clearing _plant forces a new choice from the shifted point.
        _harvestSide = (_harvestSide + 1) % 4;
        const float dx[] = {1.f, 0.f, -1.f, 0.f};
        const float dz[] = {0.f, 1.f, 0.f, -1.f};
        from += Vector3(dx[_harvestSide], 0.f, dz[_harvestSide]) * HARVEST_SHIFT;
        _plant = -1;
    }
    // Covers both a plant that has been cut and the -1 that means none is chosen. The search
    // starts at the player except on a frame with a shift.
    if (!field->CheckGrassInActivationMapByIndex(_plant)) {
        _plant = field->GetNearestGrass(Vector2(from.x, from.z));
    } else if (SqrHorizontalDistance(at, field->GetGrassPositionV3ByIndex(_plant)) <= PLANT_RADIUS * PLANT_RADIUS) {
        // Reached and still standing: the saw cuts ahead of the feet, so the plant underfoot is
        // left for a later pass and the bot looks on from a step ahead.
        const Vector3 ahead = at + player->transform()->forward() * PLANT_LOOKAHEAD;
        const int next = field->GetNearestGrass(Vector2(ahead.x, ahead.z));
        // No other plant is nearer to the point ahead, so the bot walks on past this one, which
        // brings it out from under the feet.
        if (next == _plant) {
            Walk(ahead, PLANT_RADIUS * 0.5f);
            return;
        }
        _plant = next;
    }
    if (_plant < 0) {
        // Everything is cut: stay in the field while it grows back.
        StandOn(target);
        return;
    }
    // The stop radius is 0.2, half the 0.4 at which a plant counts as reached. The next plant is
    // therefore picked before Bot would let go of the stick, and the walk flows on.
    Walk(field->GetGrassPositionV3ByIndex(_plant), PLANT_RADIUS * 0.5f);
}

const std::vector<Ref<Builder>>& BotAutoplay::BridgeZones() {
    // One zone that no longer exists makes the whole list stale, and it is built anew.
    const bool gone =
        std::any_of(_bridgeZones.begin(), _bridgeZones.end(), [](const Ref<Builder>& zone) { return !zone.get(); });
    if (!_bridgeZonesFound || gone) {
        _bridgeZones.clear();
        for (Builder* zone : FindObjectsOfType<Builder>(true)) {
            const BuilderType type = zone->GetBuilderType();
            if (type == BuilderType::Bridge || type == BuilderType::Bridge_2) {
                _bridgeZones.emplace_back(zone);
            }
        }
        // Set even when no bridge was found; an empty list alone would look like one not yet
        // searched for and repeat the costly search on each call.
        _bridgeZonesFound = true;
    }
    return _bridgeZones;
}

// Treats bridges as running along z and takes the first one that separates the two points. For a
// deck from z 10 to 20 centred on x 5, a walk from z 4 to z 30 aims at (5, 8.5), then (5, 21.5),
// and past z 20 at the goal itself.
Vector3 BotAutoplay::ByTheBridges(const Vector3& at, const Vector3& goal) {
    for (const Ref<Builder>& ref : BridgeZones()) {
        Builder* zone = ref.get();
        GameObject* bridge = zone ? zone->GetBuilding() : nullptr;
        if (!zone || !zone->IsBuild() || !bridge || !bridge->activeInHierarchy()) {
            continue;
        }
        BoxCollider* deckCollider = nullptr;
        for (BoxCollider* box : bridge->GetComponentsInChildren<BoxCollider>()) {
            // The solid box widest in x is taken as the deck, which passes over narrower parts and
            // trigger volumes.
            if (!box->isTrigger() && (!deckCollider || box->bounds().extents.x > deckCollider->bounds().extents.x)) {
                deckCollider = box;
            }
        }
        if (!deckCollider) {
            continue;
        }
        const Bounds deck = deckCollider->bounds();
        const float south = deck.min().z;
        const float north = deck.max().z;
        const bool atSouth = at.z < south;
        const bool atNorth = at.z > north;
        const bool goalSouth = goal.z < south;
        const bool goalNorth = goal.z > north;
        // Being level with the deck in z is not enough: a point beside it, beyond its half width,
        // is not on the bridge.
        const bool onDeck = !atSouth && !atNorth && std::abs(at.x - deck.center.x) < deck.extents.x;
        if ((atSouth && goalNorth) || (atNorth && goalSouth) || (onDeck && (goalSouth || goalNorth))) {
            // Onto the deck square from its end, then along it to the other end.
            const float nearEnd = atSouth ? south - BRIDGE_APPROACH : north + BRIDGE_APPROACH;
            const float farEnd = goalNorth ? north + BRIDGE_APPROACH : south - BRIDGE_APPROACH;
            const bool lined = std::abs(at.x - deck.center.x) < deck.extents.x * 0.5f;
            // Lined up means within a quarter of the deck's width from its middle and within 1.5
            // of the near end. With the end at 8.5 that reaches up to z 10, where onDeck takes
            // over, so the aim does not flip back at the edge.
            if (!onDeck && !(lined && std::abs(at.z - nearEnd) < BRIDGE_APPROACH)) {
                return {deck.center.x, at.y, nearEnd};
            }
            return {deck.center.x, at.y, farEnd};
        }
    }
    return goal;
}

// Feeds the stick for this frame and keeps the progress towards the goal between calls. True comes
// only at the final goal, never at a bridge point or a detour.
bool BotAutoplay::Walk(Vector3 goal, float radius) {
    PlayerController* player = _bot.player();
    if (!player) {
        _bot.Release();
        return false;
    }
    const Vector3 at = player->transform()->position();
    const Vector3 waypoint = ByTheBridges(at, goal);
    if (waypoint != goal) {
        // To the bridge around what stands between on the island's mesh (from the cake restaurant
        // the straight way runs into the chicken barn's stalls).
        _bot.WalkTo(_bakery->WayTo(at, waypoint), STAND_RADIUS);
        return false;
    }
    const float distance = std::sqrt(SqrHorizontalDistance(at, goal));
    // A goal that moved by more than 0.1 counts as new and drops the old progress and detour;
    // smaller shifts keep the timer running. Callers that pass the next point of a way start
    // afresh at each point.
    if (SqrHorizontalDistance(goal, _goal) > 0.01f) {
        _goal = goal;
        _closest = distance;
        _sinceProgress = 0.f;
        _detouring = false;
    }

    if (_detouring) {
        _detourTime -= Time::deltaTime();
        // A detour ends on arrival or when its time is up, so a side step that is itself blocked
        // cannot hold the bot. Progress is then measured from where it ended.
        if (_bot.WalkTo(_detour, STAND_RADIUS) || _detourTime <= 0.f) {
            _detouring = false;
            _closest = distance;
            _sinceProgress = 0.f;
        }
        return false;
    }

    if (_bot.WalkTo(goal, radius)) {
        _closest = distance;
        _sinceProgress = 0.f;
        return true;
    }
    // Progress is measured against the best distance so far: from 5.0, reaching 4.8 does not
    // count, but 4.7 does and restarts the timer. Pacing to and fro therefore still counts as
    // stuck.
    if (distance < _closest - STUCK_PROGRESS) {
        _closest = distance;
        _sinceProgress = 0.f;
        return false;
    }
    _sinceProgress += Time::deltaTime();
    // Blocked: step aside, alternating sides, then try the straight line again.
    if (_sinceProgress >= STUCK_TIME && player->GetMovement()) {
        // GetMovement is part of the test because a player who is not moving at all is not running
        // into something.
        Vector3 toGoal = goal - at;
        toGoal.y = 0.f;
        // A quarter turn of the goal direction on the ground: for a goal along +z the side is +x,
        // and -x the next time.
        const Vector3 side = Normalized(Vector3(toGoal.z, 0.f, -toGoal.x)) * static_cast<float>(_detourSide);
        _detourSide = -_detourSide;
        // Also half a unit back from the obstacle. From the origin with the goal along +z the
        // detour point is (2.5, 0, -0.5), tried for at most 1.5 s from the next call on.
        _detour = at + side * DETOUR_DISTANCE - Normalized(toGoal) * 0.5f;
        _detourTime = STUCK_TIME * 2.f;
        _detouring = true;
        _sinceProgress = 0.f;
    }
    return false;
}

} // namespace meadow::app
