/*
 * Plays the Farm scene frame by frame and checks how its visitors queue, get served, sit, pay and
 * leave. SetUp starts the scene and looks up the restaurant's objects in it; the tests then put
 * milkshakes on the table with Serve and step time with RunUntil, which hands control back once a
 * condition holds or a limit of simulated seconds has passed. The counting helpers read the live
 * scene and keep no totals of their own, so their results hold only for the frame just run. On
 * this base the tests cover an empty table, six sales in a row, a visitor destroyed at six
 * different moments, and a long busy run.
 */
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/ParticleEffect.h"
#include "game/core/SaveManager.h"
#include "game/core/Startup.h"
#include "game/player/PlayerController.h"
#include "game/resources/ResourceChunk.h"
#include "game/resources/ResourceChunkFactory.h"
#include "game/restaurant/CashStacker.h"
#include "game/restaurant/CashTrigger.h"
#include "game/restaurant/ResourceTable.h"
#include "game/restaurant/RestaurantStartup.h"
#include "game/restaurant/SittingPointController.h"
#include "game/restaurant/Visitor.h"
#include "game/restaurant/VisitorAnimationController.h"
#include "game/restaurant/VisitorController.h"
#include "game/restaurant/VisitorQueue.h"
#include "support/FarmScene.h"
#include "support/Sanitizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace meadow::test {
namespace {

// Simulated seconds per step. The time limits in the tests add up these steps and not real time,
// so 30 seconds mean about 1800 frames however fast the machine is.
constexpr float FRAME = 1.f / 60.f;
// Coins and money are compared one to one with this price: six sales must leave 60 coins in the
// pile and later add 60 to the saved money.
constexpr int MILKSHAKE_PRICE = 10;

// The project's Farm scene as a new game; the tests put milkshakes on the serving table in place of
// the blender line and watch the real restaurant serve them on its navigation mesh.
class VisitorServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(StartFarmScene(runtime, error)) << error;
        // One frame runs before the lookups, since the checks below need a Startup that already
        // reports itself loaded.
        runtime->Frame(FRAME);
        startup = FindObjectOfType<Startup>();
        ASSERT_TRUE(startup && startup->isLoaded());
        table = FindObjectOfType<ResourceTable>();
        queue = FindObjectOfType<VisitorQueue>();
        service = FindObjectOfType<VisitorController>();
        seats = FindObjectOfType<SittingPointController>();
        pile = FindObjectOfType<CashStacker>();
        pickup = FindObjectOfType<CashTrigger>();
        player = FindObjectOfType<PlayerController>();
        ASSERT_TRUE(table && queue && service && seats && pile && pickup && player);
        // The milkshake restaurant is watched alone: the cake restaurant's visitors would count too.
        for (RestaurantStartup* other : FindObjectsOfType<RestaurantStartup>()) {
            other->gameObject()->SetActive(false);
        }
    }
    // The runtime goes first and the input state, which is static, after it, so nothing pressed in
    // one test reaches the next.
    void TearDown() override {
        runtime.reset();
        Input::Reset();
    }

    // Puts a milkshake in the lowest free cell of the serving table; false when the table is full.
    bool Serve() {
        // The cell is chosen before anything is spawned: its index gives the spawn position, and a
        // full table returns early without leaving a stray drink in the scene.
        const int cell = table->GetFreeCellIndex();
        if (cell == ResourceTable::NO_CELL) {
            return false;
        }
        GameObject* go =
            startup->resourceChunkFactory()->Spawn(table->GetFreeCellPosition(cell), ResourceType::MilkShake);
        ResourceChunk* chunk = go ? go->GetComponent<ResourceChunk>() : nullptr;
        if (!chunk) {
            return false;
        }
        // Uses the same index that gave the position, so the table's record and the place where
        // the drink was spawned agree.
        table->GiveResouceByIndex(chunk, cell);
        return true;
    }

    // Steps frames until done (tested before each frame) or the limit; every frame runs `each`.
    bool RunUntil(const std::function<bool()>& done, float limit, const std::function<void()>& each = {}) {
        // A condition that is never true turns this loop into a plain wait: with a limit of 10 it
        // runs about 600 frames. The callback runs just before the frame, so a drink it serves is
        // on the table when that frame updates the visitors.
        for (float t = 0.f; t < limit; t += FRAME) {
            if (done()) {
                return true;
            }
            if (each) {
                each();
            }
            runtime->Frame(FRAME);
        }
        // The condition is tested ahead of each frame, so the last frame may have met it unseen;
        // one more test here keeps that from counting as a timeout.
        return done();
    }

    // Money sold so far: coins landed or flying to the pile, and the coins of sales still to come.
    int Sold() const {
        // A coin counts once at whichever of the three stages it is in, so the sum does not dip
        // while coins travel to the pile. Picking the pile up lowers it, which is why comparisons
        // with an earlier value are made before any pickup.
        return pile->allCoins() + static_cast<int>(pile->flyingResources().size()) + pile->cointInSpawnRoutine();
    }
    int SeatsTaken() const {
        int n = 0;
        for (int i = 0; i < seats->SeatCount(); ++i) {
            n += seats->IsTaken(i) ? 1 : 0;
        }
        return n;
    }
    // Compares the whole name, and skips objects that are still found in the scene but no longer
    // alive, so something just destroyed does not count.
    int CountAlive(const std::string& name) const {
        int n = 0;
        runtime->activeScene()->Visit([&n, &name](GameObject* go) {
            n += go->IsAlive() && go->name() == name ? 1 : 0;
            return true;
        });
        return n;
    }
    int CountObjects() const {
        int n = 0;
        runtime->activeScene()->Visit([&n](GameObject* go) {
            n += go->IsAlive() ? 1 : 0;
            return true;
        });
        return n;
    }
    std::vector<Visitor*> AllVisitors() const { return FindObjectsOfType<Visitor>(); }
    static bool Sitting(Visitor* v) {
        VisitorAnimationController* animation = v->GetAnimationController();
        return animation && animation->animator() &&
               animation->animator()->GetBool(VisitorAnimationController::SITTING_HASH);
    }

    // The fixture owns only the runtime. The raw pointers below were found in its scene and must
    // not be used once TearDown has reset it.
    std::unique_ptr<Runtime> runtime;
    Startup* startup = nullptr;
    ResourceTable* table = nullptr;
    VisitorQueue* queue = nullptr;
    VisitorController* service = nullptr;
    SittingPointController* seats = nullptr;
    CashStacker* pile = nullptr;
    CashTrigger* pickup = nullptr;
    PlayerController* player = nullptr;
};

TEST_F(VisitorServiceTest, TheQueueFillsItsCellsAndAnEmptyTableServesNobody) {
    // The amount says how many visitors the queue counts, not that one already stands in the front
    // cell, the one with the highest index. The second wait asks for that.
    ASSERT_TRUE(RunUntil([&] { return queue->currentVisitorInQueueAmount() == queue->CellCount(); }, 30.f));
    ASSERT_TRUE(RunUntil([&] { return queue->visitor(queue->CellCount() - 1) != nullptr; }, 30.f));
    runtime->Frame(FRAME);
    const int visitors = static_cast<int>(AllVisitors().size());
    // Ten seconds with nothing to wait for: time enough for a queue that kept on spawning to show
    // extra visitors over the number noted above.
    RunUntil([] { return false; }, 10.f);
    EXPECT_EQ(static_cast<int>(AllVisitors().size()), visitors) << "a full line makes no one more";
    EXPECT_EQ(visitors, queue->CellCount());
    EXPECT_TRUE(service->visitors().empty());
    for (int cell = 0; cell < queue->CellCount(); ++cell) {
        Visitor* v = queue->visitor(cell);
        ASSERT_NE(v, nullptr) << cell;
        EXPECT_FALSE(v->IsMoving);
        EXPECT_FALSE(v->NAgent->enabled()) << "the line moves its visitors itself";
        EXPECT_FALSE(v->GetAnimationController()->animator()->GetBool(VisitorAnimationController::MOVE_HASH));
        EXPECT_NE(v->Hand, nullptr);
    }
}

TEST_F(VisitorServiceTest, VisitorsTakeTheProductsInQueueOrderSitPayAndLeave) {
    constexpr int SALES = 6;
    ASSERT_TRUE(RunUntil([&] { return queue->visitor(queue->CellCount() - 1) != nullptr; }, 30.f));
    int supplied = 0;
    std::vector<Object*> lineOrder;  // visitors in the order they reached the front cell
    std::vector<Object*> serveOrder; // visitors in the order the service took them
    int mostSeated = 0;
    int mostWaiting = 0;
    bool heldDrinkUpright = true;
    const int start = Sold();
    // Runs before every frame and gathers what cannot be read afterwards: who came to the front,
    // who was served, and the peaks of seats and waiting visitors. It adds at most one drink a
    // frame and stops at six, so exactly six visitors can be served.
    auto watch = [&] {
        if (supplied < SALES && Serve()) {
            ++supplied;
        }
        if (Visitor* front = queue->visitor(queue->CellCount() - 1)) {
            // The same visitor stands at the front for many frames, so it is added only the first
            // time it is seen; the list then holds arrival order without repeats.
            if (std::find(lineOrder.begin(), lineOrder.end(), front) == lineOrder.end()) {
                lineOrder.push_back(front);
            }
        }
        for (Visitor* v : service->visitors()) {
            if (std::find(serveOrder.begin(), serveOrder.end(), v) == serveOrder.end()) {
                serveOrder.push_back(v);
            }
            if (ResourceChunk* drink = v->resource()) {
                // For a unit quaternion w is the cosine of half the angle, so 0.999 allows a tilt
                // of about 5 degrees. The absolute value is needed because a quaternion and its
                // negative describe the same rotation.
                heldDrinkUpright = heldDrinkUpright && std::abs(drink->transform()->rotation().w) > 0.999f;
            }
        }
        mostSeated = std::max(mostSeated, SeatsTaken());
        // Counts visitors that the service has already taken while they still hold a queue cell.
        // More than one would mean that the service reaches past the front of the line.
        int waiting = 0;
        for (Visitor* v : service->visitors()) {
            for (int cell = 0; cell < queue->CellCount(); ++cell) {
                waiting += queue->visitor(cell) == v ? 1 : 0;
            }
        }
        mostWaiting = std::max(mostWaiting, waiting);
    };
    // Both halves are needed: the coins of the last sale are counted while its visitor may still
    // be on the way out, and the checks below expect an empty restaurant.
    ASSERT_TRUE(RunUntil([&] { return Sold() - start == SALES * MILKSHAKE_PRICE && service->visitors().empty(); },
                         300.f, watch))
        << "sold " << Sold() - start;
    // The line may be longer than the sales, since the next visitors move up to the front although
    // no drink is left for them. Only its first six entries are compared.
    ASSERT_GE(lineOrder.size(), static_cast<size_t>(SALES));
    ASSERT_EQ(serveOrder.size(), static_cast<size_t>(SALES));
    for (size_t i = 0; i < serveOrder.size(); ++i) {
        EXPECT_EQ(serveOrder[i], lineOrder[i]) << "served out of line at " << i;
    }
    EXPECT_LE(mostSeated, seats->SeatCount());
    EXPECT_LE(mostWaiting, 1) << "all seats taken, one more waits at the front";
    EXPECT_TRUE(heldDrinkUpright);
    EXPECT_EQ(SeatsTaken(), 0);
    EXPECT_EQ(table->GetFullCellIndex(), ResourceTable::NO_CELL);
    EXPECT_EQ(CountAlive("MilkShake"), 0) << "every drink was drunk and thrown away";
    // These visitors have been destroyed by now, so their pointers are only compared as addresses
    // and must never be dereferenced.
    for (Object* served : serveOrder) {
        const auto alive = AllVisitors();
        EXPECT_EQ(std::find(alive.begin(), alive.end(), served), alive.end()) << "left through the exit";
    }
    // Sold already counts coins in flight, so all 60 may not have landed yet. This wait lets them
    // land before the pile alone is compared.
    RunUntil([&] { return pile->flyingResources().empty() && pile->cointInSpawnRoutine() == 0; }, 5.f);
    EXPECT_EQ(pile->allCoins(), SALES * MILKSHAKE_PRICE);

    // Walking into the pickup credits exactly the prices of what was sold.
    const int money = SaveManager::GetSaveData().Money;
    // Moving the player onto the pickup is what starts the collection, so the money to compare
    // with is read before this line.
    player->transform()->SetPosition(pickup->transform()->position());
    RunUntil([&] { return pickup->runningSweeps() == 0 && pile->allCoins() == 0; }, 10.f);
    RunUntil([&] { return pickup->runningSweeps() == 0; }, 10.f);
    EXPECT_EQ(SaveManager::GetSaveData().Money, money + SALES * MILKSHAKE_PRICE);
    EXPECT_EQ(pile->allCoins(), 0);
}

struct Moment {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores, as gtest demands. It also labels the failure messages.
    const char* name;
    // Picks the visitor to destroy, or null while none is at that moment.
    std::function<Visitor*(VisitorServiceTest*, VisitorQueue*, VisitorController*)> pick;
};

// Returns the first match in the order of the service's own list, or null when nobody fits; the
// caller then simply asks again on the next frame.
Visitor* FirstServed(VisitorController* service, const std::function<bool(Visitor*)>& is) {
    for (Visitor* v : service->visitors()) {
        if (is(v)) {
            return v;
        }
    }
    return nullptr;
}

// The parameter is an index into Moments(), not the moment itself, so the table and the range
// given to the suite have to be kept in step.
class VisitorDestroyedTest : public VisitorServiceTest, public ::testing::WithParamInterface<int> {};

const std::vector<Moment>& Moments() {
    // Built on the first call, so the table is ready both when gtest asks for the test names and
    // when a test body runs.
    static const std::vector<Moment> moments = {
        {"landing", [](auto*, VisitorQueue* q, auto*) { return q->visitor(0); }},
        {"midQueue", [](auto*, VisitorQueue* q, auto*) { return q->visitor(2); }},
        {"handedOver",
         [](auto*, auto*, VisitorController* s) {
             // Already on the service's list but with no drink in hand yet.
             return FirstServed(s, [](Visitor* v) { return !v->CheckAvailabilityResource(); });
         }},
        {"carrying",
         [](auto*, auto*, VisitorController* s) {
             // Has the drink and is on the move with it; a visitor that holds one while standing
             // still does not match.
             return FirstServed(s, [](Visitor* v) { return v->CheckAvailabilityResource() && v->IsMoving; });
         }},
        {"seated",
         [](auto*, auto*, VisitorController* s) {
             return FirstServed(s, [](Visitor* v) {
                 VisitorAnimationController* a = v->GetAnimationController();
                 return a->animator()->GetBool(VisitorAnimationController::SITTING_HASH);
             });
         }},
        {"paying",
         [](auto*, auto*, VisitorController* s) {
             return FirstServed(s, [](Visitor* v) {
                 // All three conditions count: without the seat test a visitor still assigned to a
                 // seat would match, and without the movement test so would one that is walking
                 // away with empty hands.
                 return v->AvailableIndex == SittingPointController::NO_SEAT && !v->CheckAvailabilityResource() &&
                        !v->IsMoving;
             });
         }},
    };
    return moments;
}

TEST_P(VisitorDestroyedTest, AVisitorDestroyedAtAnyMomentLeavesTheRestaurantServing) {
    const Moment& moment = Moments()[static_cast<size_t>(GetParam())];
    auto supply = [&] { Serve(); };
    Visitor* doomed = nullptr;
    // The condition stores its pick as it goes, so when the wait succeeds doomed is the visitor
    // found by the last call, with no frame run in between that could move it on to another
    // moment.
    ASSERT_TRUE(RunUntil(
        [&] {
            doomed = moment.pick(this, queue, service);
            return doomed != nullptr;
        },
        120.f, supply))
        << moment.name;
    // The raw pointer dangles after the destruction; the Ref can still be asked, and must read as
    // empty after the next frame.
    Ref<Visitor> gone(doomed);
    Destroy(doomed->gameObject());
    runtime->Frame(FRAME);
    EXPECT_FALSE(gone);
    // Taken after the destruction, so the 30 further coins awaited below, worth three sales,
    // cannot come from earlier ones.
    const int sold = Sold();
    // The others go on: more sales, and no seat or cell is kept by the one that is gone.
    ASSERT_TRUE(RunUntil([&] { return Sold() >= sold + 3 * MILKSHAKE_PRICE; }, 180.f, supply)) << moment.name;
    // Counts seats from the visitors' side, while SeatsTaken asks the seat controller. If the
    // destroyed visitor's seat had stayed reserved, the controller would report one more than the
    // visitors hold.
    int holding = 0;
    for (Visitor* v : service->visitors()) {
        holding += v->AvailableIndex != SittingPointController::NO_SEAT ? 1 : 0;
    }
    EXPECT_EQ(SeatsTaken(), holding) << moment.name;
    int onTable = 0;
    for (int i = 0; i < table->CellCount(); ++i) {
        onTable += table->resource(i) ? 1 : 0;
    }
    int held = 0;
    for (Visitor* v : AllVisitors()) {
        held += v->CheckAvailabilityResource() ? 1 : 0;
    }
    // Every living drink needs a place: with three on the table and two in hands, a sixth would be
    // one that the destroyed visitor left lying about.
    EXPECT_EQ(CountAlive("MilkShake"), onTable + held) << "no drink is left behind";
}

// The range is half open and yields 0 to 5, one for each entry of Moments(). An entry added there
// is not tested until the upper bound grows too.
INSTANTIATE_TEST_SUITE_P(Moments, VisitorDestroyedTest, ::testing::Range(0, 6),
                         [](const auto& info) { return std::string(Moments()[static_cast<size_t>(info.param)].name); });

// Twenty-five busy minutes after a warm-up of five (five after five in the sanitizer build, which
// runs the same frames some forty times slower).
TEST_F(VisitorServiceTest, ABusyRestaurantKeepsItsObjectCountFromTheFifthMinuteOn) {
    // Counted after the fifth minute, so the whole run takes 30 simulated minutes, or 10 under the
    // sanitizer.
    const float busyMinutes = UNDER_SANITIZER ? 5.f : 25.f;
    // Keeps the table stocked and empties the pile without the player. A pickup starts only when
    // coins are there and no sweep is running, so sweeps never overlap.
    auto busy = [&] {
        Serve();
        if (pile->allCoins() > 0 && pickup->runningSweeps() == 0) {
            pickup->PickUp();
        }
    };
    // Visitors come and go in a cycle of their own, and coins, drinks and puffs are in flight at any
    // moment; what stays for good is the least count over a minute, which must not grow (it may
    // fall: the fifth minute may still hold some of the start's stock).
    auto census = [&] {
        int others = 0;
        runtime->activeScene()->Visit([&others](GameObject* go) {
            // Leaves out visitors and whatever hangs below them in the hierarchy, such as a drink
            // in the hand, so the rise and fall of the crowd does not blur the count.
            others += go->IsAlive() && !go->GetComponentInParent<Visitor>() ? 1 : 0;
            return true;
        });
        return others;
    };
    struct Minute {
        // Starts at the largest int so that the first sample always replaces it.
        int leastObjects = INT_MAX;
        int leastPuffs = INT_MAX;
    };
    auto minute = [&] {
        Minute m;
        // Takes a sample after each simulated second and keeps the lowest of the 60. Samples of
        // 412, 409 and 415 give 409: the extras were passing objects, while a leak would lift the
        // lowest value too.
        for (int second = 0; second < 60; ++second) {
            RunUntil([] { return false; }, 1.f, busy);
            m.leastObjects = std::min(m.leastObjects, census());
            m.leastPuffs = std::min(m.leastPuffs, CountAlive("VanishEffect"));
        }
        return m;
    };
    RunUntil([] { return false; }, 4.f * 60.f, busy);
    const Minute fifth = minute();
    const int money = SaveManager::GetSaveData().Money;
    RunUntil([] { return false; }, (busyMinutes - 1.f) * 60.f, busy);
    const Minute last = minute();
    // Asks for more than two sales a minute: over 25 minutes the money must rise by more than 500,
    // or by more than 100 in the sanitizer run. Without this a restaurant that had stalled would
    // pass the count checks below.
    EXPECT_GT(SaveManager::GetSaveData().Money, money + static_cast<int>(2 * busyMinutes) * MILKSHAKE_PRICE)
        << "the restaurant was busy";
    EXPECT_LE(last.leastObjects, fifth.leastObjects);
    EXPECT_EQ(last.leastPuffs, 0) << "each vanish puff destroys itself once played";
    // Visitors were left out of the census, so they get a bound of their own: a full line and two
    // for each seat, which leaves room for one sitting and one walking.
    EXPECT_LE(static_cast<int>(AllVisitors().size()), queue->CellCount() + 2 * seats->SeatCount());
}

} // namespace
} // namespace meadow::test
