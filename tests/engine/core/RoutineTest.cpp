/*
 * Tests coroutines hosted by a Behaviour: when each kind of wait resumes, how nesting and stopping
 * work, and what ends a routine along with its host. Host's routines write their progress into a
 * Probe owned by the fixture, which outlives a destroyed host. StartRoutine runs a routine up to
 * its first wait, and later steps come from running frames, so most tests alternate Frames calls
 * with checks of the probe. Compile-time checks cover which conditions a wait accepts and how it
 * may be awaited.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "support/SceneFixture.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace meadow {
namespace {

// What the routines leave behind for the test to read. flag goes the other way: tests set it to
// release condition waits.
struct Probe {
    std::vector<std::string> steps;
    int frames = 0;
    bool flag = false;
};

// Destructor side effect proves that a stopped routine's locals are destroyed.
struct Guard {
    Probe* probe;
    ~Guard() { probe->steps.push_back("guard destroyed"); }
};

class Host : public Behaviour {
public:
    Probe* probe = nullptr;

    Routine Counting(float seconds) {
        probe->steps.push_back("start");
        co_await WaitSeconds{seconds};
        probe->steps.push_back("after seconds");
    }
    Routine Frames(int n) {
        // Lives in the coroutine frame, so it logs when the routine finishes as well as when it is
        // stopped midway.
        Guard guard{probe};
        for (int i = 0; i < n; ++i) {
            co_await NextFrame{};
            ++probe->frames;
        }
    }
    static bool FlagSet(Probe* p) { return p->flag; }
    Routine Until() {
        // The lambda captures just the probe pointer, which is what lets it be written in place
        // inside the wait.
        co_await WaitUntil{[p = probe] { return FlagSet(p); }};
        probe->steps.push_back("until");
        co_await WaitWhile{[p = probe] { return FlagSet(p); }};
        probe->steps.push_back("while");
    }
    // A condition too large for std::function's inline storage, named as the house rules ask.
    Routine UntilWithLargeCapture(std::string label) {
        std::string copy = label + " seen";
        Probe* p = probe;
        // A local of the coroutine, so it stays alive across the suspension while the wait refers
        // to it.
        auto seen = [p, copy, label] { return p->flag && !copy.empty() && !label.empty(); };
        co_await WaitUntil{seen};
        probe->steps.push_back(copy);
    }
    // Each named wait is awaited twice: the second await finds it used and goes on at once.
    Routine AwaitsNamedWaitsTwice(std::string label) {
        Probe* p = probe;
        auto set = [p, label] { return p->flag && !label.empty(); };
        WaitUntil until{set};
        // A wait can only be awaited as an rvalue, so a named one needs std::move.
        co_await std::move(until);
        probe->steps.push_back("until");
        co_await std::move(until);
        probe->steps.push_back("until again");
        WaitWhile whileSet{set};
        WaitWhile moved = std::move(whileSet);
        // The condition went to moved, so this wait is empty and does not suspend, even though
        // flag is still true at this point.
        co_await std::move(whileSet);
        probe->steps.push_back("moved from");
        co_await std::move(moved);
        probe->steps.push_back("while");
        co_await std::move(moved);
        probe->steps.push_back("while again");
    }
    // Built and never awaited: nothing may be left behind (the sanitizer build checks for leaks).
    Routine NeverAwaits(std::string label) {
        // named owns a string, so it would need the heap if copied into a std::function, whereas
        // the lambda for alsoUnused holds one pointer.
        Probe* p = probe;
        auto named = [p, label] { return p->flag; };
        WaitUntil unused{named};
        WaitWhile alsoUnused{[p] { return p->flag; }};
        co_await NextFrame{};
        probe->steps.push_back(label);
    }
    Routine Inner() {
        probe->steps.push_back("inner start");
        co_await NextFrame{};
        probe->steps.push_back("inner end");
    }
    Routine Outer() {
        probe->steps.push_back("outer start");
        // The outer routine stays suspended here until Inner has run to its end.
        co_await Nested{Inner()};
        probe->steps.push_back("outer end");
    }
    Routine Immediate() {
        probe->steps.push_back("immediate");
        co_return;
    }
    Routine OuterOfImmediate() {
        co_await Nested{Immediate()};
        probe->steps.push_back("after immediate");
    }
    Routine Async(std::shared_ptr<AsyncOperation> op) {
        co_await WaitAsync{op};
        probe->steps.push_back("async done");
    }
    Routine DeactivatesItself() {
        probe->steps.push_back("before");
        // Stops this very routine while it is executing. The body still runs on to the next
        // co_await and is not resumed after it.
        gameObject()->SetActive(false);
        co_await NextFrame{};
        probe->steps.push_back("never");
    }
};

class RoutineTest : public test::SceneFixture {
protected:
    // Hosts made in one test share the fixture's probe, so their steps and frame counts land in
    // the same place.
    Host* MakeHost() {
        auto* h = Create("host")->AddComponent<Host>();
        h->probe = &probe;
        return h;
    }
    Probe probe;
};

TEST_F(RoutineTest, RunsSynchronouslyUpToItsFirstWait) {
    auto* h = MakeHost();
    h->StartRoutine(h->Counting(1.f));
    EXPECT_EQ(probe.steps, (std::vector<std::string>{"start"}));
}

TEST_F(RoutineTest, WaitSecondsUsesScaledTime) {
    auto* h = MakeHost();
    auto handle = h->StartRoutine(h->Counting(1.f));
    // At 60 frames per second one second is 60 frames: after 59 the wait must still hold, and the
    // next frame ends it.
    Frames(59);
    EXPECT_EQ(probe.steps.size(), 1u);
    Frames(1);
    EXPECT_EQ(probe.steps.back(), "after seconds");
    EXPECT_FALSE(handle.IsRunning());

    probe.steps.clear();
    runtime->time().timeScale = 0.5f;
    h->StartRoutine(h->Counting(1.f));
    // At half speed each frame adds half as much scaled time, so the same second takes 120 frames.
    Frames(119);
    EXPECT_EQ(probe.steps.size(), 1u);
    Frames(1);
    EXPECT_EQ(probe.steps.back(), "after seconds");
}

TEST_F(RoutineTest, ZeroSecondsStillWaitsOneFrame) {
    auto* h = MakeHost();
    h->StartRoutine(h->Counting(0.f));
    // The one step is "start", logged before the wait; even a zero wait suspends.
    EXPECT_EQ(probe.steps.size(), 1u);
    Frames(1);
    EXPECT_EQ(probe.steps.size(), 2u);
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    auto* h = MakeHost();
    h->StartRoutine(h->Frames(3));
    Frames(2);
    EXPECT_EQ(probe.frames, 2);
    // The loop needs one more frame to reach 3; the other four find a finished routine and change
    // nothing.
    Frames(5);
    EXPECT_EQ(probe.frames, 3);
}

TEST_F(RoutineTest, UntilAndWhileTestTheirConditionEachFrame) {
    auto* h = MakeHost();
    h->StartRoutine(h->Until());
    Frames(3);
    EXPECT_TRUE(probe.steps.empty());
    probe.flag = true;
    // Passing the first wait leads straight into WaitWhile, which holds because flag is still
    // true.
    Frames(1);
    EXPECT_EQ(probe.steps, (std::vector<std::string>{"until"}));
    Frames(3);
    EXPECT_EQ(probe.steps.size(), 1u);
    probe.flag = false;
    Frames(1);
    EXPECT_EQ(probe.steps.back(), "while");
}

TEST_F(RoutineTest, AConditionWithALargeCaptureSurvivesTheWait) {
    auto* h = MakeHost();
    h->StartRoutine(h->UntilWithLargeCapture("a label long enough to need the heap for sure"));
    Frames(2);
    probe.flag = true;
    Frames(1);
    ASSERT_EQ(probe.steps.size(), 1u);
    EXPECT_EQ(probe.steps[0], "a label long enough to need the heap for sure seen");
}

TEST_F(RoutineTest, ANamedWaitIsUsedUpByItsFirstAwait) {
    auto* h = MakeHost();
    h->StartRoutine(h->AwaitsNamedWaitsTwice("a label long enough to need the heap for sure"));
    EXPECT_TRUE(probe.steps.empty());
    probe.flag = true;
    // One frame gets through four awaits: the first finds flag set, the next two are used up or
    // empty and go on at once, and the fourth then waits for flag to clear.
    Frames(1);
    EXPECT_EQ(probe.steps, (std::vector<std::string>{"until", "until again", "moved from"}));
    probe.flag = false;
    Frames(1);
    EXPECT_EQ(probe.steps, (std::vector<std::string>{"until", "until again", "moved from", "while", "while again"}));
    size_t errors = 0;
    for (const LogLine& line : Log::Buffer()) {
        // Adds the truth value, 1 for a matching error line and 0 otherwise.
        errors += line.level == LogLevel::Error && line.text.find("awaited twice or after a move") != std::string::npos;
    }
    // One error for each await that found nothing to wait for: until the second time, whileSet
    // after its move, and moved the second time.
    EXPECT_EQ(errors, 3u);
}

TEST_F(RoutineTest, WaitsThatAreNeverAwaitedLeaveNothingBehind) {
    auto* h = MakeHost();
    auto handle = h->StartRoutine(h->NeverAwaits("a label long enough to need the heap for sure"));
    Frames(1);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(probe.steps.size(), 1u);
}

template <class W>
concept AwaitableByName = requires(W& w) {
    w.operator co_await();
};
template <class W>
concept AwaitableAsTemporary = requires(W&& w) {
    std::move(w).operator co_await();
};

TEST(RoutineAwaiters, ConditionWaitsAreMoveOnlyAndOwnNothing) {
    // The two captures stand for the two cases: a bare pointer with a trivial destructor, and a
    // string that has to be destroyed.
    auto small = [p = static_cast<Probe*>(nullptr)] { return p != nullptr; };
    auto large = [s = std::string("text")] { return !s.empty(); };
    using Small = decltype(small);
    using Large = decltype(large);
    static_assert(!std::is_copy_constructible_v<WaitUntil> && std::is_nothrow_move_constructible_v<WaitUntil>);
    // A trivial destructor means a wait can hold no string or heap memory of its own; what the
    // condition owns must be released by its named object.
    static_assert(std::is_trivially_destructible_v<WaitUntil> && std::is_trivially_destructible_v<WaitWhile>);
    static_assert(!AwaitableByName<WaitUntil> && AwaitableAsTemporary<WaitUntil>);
    static_assert(!AwaitableByName<WaitWhile> && AwaitableAsTemporary<WaitWhile>);
    // In place only pointers and numbers; a condition with a destructor must be named.
    static_assert(std::is_constructible_v<WaitUntil, Small> && std::is_constructible_v<WaitUntil, Small&>);
    // The temporary would be gone while the wait still needs it, so it is refused; the same lambda
    // held in a variable is accepted.
    static_assert(!std::is_constructible_v<WaitUntil, Large> && std::is_constructible_v<WaitUntil, Large&>);
    static_assert(!std::is_constructible_v<WaitWhile, Large> && std::is_constructible_v<WaitWhile, const Large&>);
    // A temporary operation would end before the wait.
    static_assert(std::is_constructible_v<WaitAsync, std::shared_ptr<AsyncOperation>&>);
    static_assert(!std::is_constructible_v<WaitAsync, std::shared_ptr<AsyncOperation>>);
    EXPECT_FALSE(small());
    EXPECT_TRUE(large());
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
    auto* h = MakeHost();
    h->StartRoutine(h->Outer());
    EXPECT_EQ(probe.steps, (std::vector<std::string>{"outer start", "inner start"}));
    Frames(1);
    // The outer routine goes on in the same frame in which the inner one ends, with no extra frame
    // between them.
    EXPECT_EQ(probe.steps, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
    probe.steps.clear();
    h->StartRoutine(h->OuterOfImmediate());
    // A nested routine that never waits costs no frame: both steps are logged inside StartRoutine.
    EXPECT_EQ(probe.steps, (std::vector<std::string>{"immediate", "after immediate"}));
}

TEST_F(RoutineTest, WaitsForAnAsynchronousOperation) {
    auto* h = MakeHost();
    SceneManager::SetBuildList({"Missing.json"});
    auto op = SceneManager::LoadSceneAsync(0); // fails on a later frame, which also completes it
    h->StartRoutine(h->Async(op));
    EXPECT_TRUE(probe.steps.empty());
    Frames(3);
    EXPECT_TRUE(op->isDone());
    // A failed load still counts as done, so a routine waiting on it is released and must look at
    // error() itself.
    EXPECT_FALSE(op->error().empty());
    EXPECT_EQ(probe.steps, (std::vector<std::string>{"async done"}));
    // The build list is set through a static call and not through this host, so it is emptied
    // again for later tests.
    SceneManager::SetBuildList({});
}

TEST_F(RoutineTest, StopByHandleDestroysTheFrame) {
    auto* h = MakeHost();
    auto handle = h->StartRoutine(h->Frames(100));
    Frames(2);
    h->StopRoutine(handle);
    // Logged before another frame runs, which shows that StopRoutine destroys the coroutine's
    // locals at once.
    EXPECT_EQ(probe.steps, (std::vector<std::string>{"guard destroyed"}));
    Frames(2);
    EXPECT_EQ(probe.frames, 2);
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(RoutineTest, StopAllStopsEveryRoutineOfTheHostOnly) {
    auto* h = MakeHost();
    auto* other = MakeHost();
    h->StartRoutine(h->Frames(100));
    h->StartRoutine(h->Outer());
    auto kept = other->StartRoutine(other->Counting(10.f));
    h->StopAllRoutines();
    EXPECT_EQ(h->runningRoutineCount(), 0u);
    EXPECT_TRUE(kept.IsRunning());
    Frames(3);
    // Both of h's routines were stopped before their first resume, so the counter was never
    // raised.
    EXPECT_EQ(probe.frames, 0);
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheHostStopsItsRoutines) {
    auto* h = MakeHost();
    auto handle = h->StartRoutine(h->Frames(100));
    Frames(1);
    h->gameObject()->SetActive(false);
    EXPECT_FALSE(handle.IsRunning());
    h->gameObject()->SetActive(true);
    Frames(2);
    EXPECT_EQ(probe.frames, 1); // reactivation does not bring it back

    // A destroyed host keeps running to the end of the frame, then its routines are gone.
    auto* h2 = MakeHost();
    probe.frames = 0;
    auto handle2 = h2->StartRoutine(h2->Frames(100));
    Destroy(h2->gameObject());
    Frames(3);
    EXPECT_FALSE(handle2.IsRunning());
    // Destroy takes effect at the end of the first frame, so the routine is resumed once and not
    // again in the other two.
    EXPECT_EQ(probe.frames, 1);
}

TEST_F(RoutineTest, DisablingTheBehaviourAloneKeepsItsRoutines) {
    auto* h = MakeHost();
    h->StartRoutine(h->Frames(3));
    // Unlike deactivating the object, this stops the callbacks but not the routines, so all three
    // resumes still happen.
    h->SetEnabled(false);
    Frames(3);
    EXPECT_EQ(probe.frames, 3);
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnHostStopsSafely) {
    auto* h = MakeHost();
    auto handle = h->StartRoutine(h->DeactivatesItself());
    // The handle is already finished when StartRoutine returns, since the deactivation happened
    // inside that call.
    EXPECT_FALSE(handle.IsRunning());
    Frames(2);
    EXPECT_EQ(probe.steps, (std::vector<std::string>{"before"}));
}

TEST_F(RoutineTest, InactiveHostCannotStartRoutines) {
    auto* h = MakeHost();
    h->gameObject()->SetActive(false);
    auto handle = h->StartRoutine(h->Counting(1.f));
    EXPECT_FALSE(handle.IsRunning());
    // Not even "start" is logged: calling Counting only creates the routine, and StartRoutine
    // refuses to run it on an inactive host.
    EXPECT_TRUE(probe.steps.empty());
}

TEST_F(RoutineTest, DelayedCallsRunAfterTheirDelayUnlessCancelledOrDestroyed) {
    auto* h = MakeHost();
    int calls = 0;
    h->Invoke([&] { ++calls; }, 0.5f);
    // 0.5 s is 30 frames at 60 per second, so the call is due on the next frame and not yet.
    Frames(29);
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
    h->Invoke([&] { ++calls; }, 0.1f);
    h->CancelInvoke();
    auto* h2 = MakeHost();
    h2->Invoke([&] { ++calls; }, 0.1f);
    Destroy(h2->gameObject());
    // 0.1 s is about 6 frames, so 20 are plenty for a wrongly kept call to show. The second host
    // is gone after the first of them, before its call is due.
    Frames(20);
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace meadow
