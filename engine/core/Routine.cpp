/*
 * Runs coroutines on behalf of a host behaviour. Start runs a routine at once up to its first
 * wait; the awaiter notes in the promise what it waits for, and Pass tests that note and resumes
 * the routine when the wait is over. Finish frees the frame of a routine that ended or was
 * stopped, then resumes a parent that waited for it. Finished states stay in _routines until the
 * end of a Pass, so raw state pointers and loop indices hold while routines start and stop one
 * another.
 */
#include "engine/core/Routine.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/RoutineFailures.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <exception>

namespace meadow {

class RoutineState {
public:
    Routine::Handle handle;
    Behaviour* host = nullptr;
    RoutineState* parent = nullptr;
    RoutineState* child = nullptr;
    int busy = 0; // resume calls of this routine on the stack
    bool finished = false;
    bool stopRequested = false;

    ~RoutineState() {
        // Still set only if Finish never ran, as when the scheduler goes away with the routine
        // unfinished.
        if (handle) {
            handle.destroy();
        }
    }
};

struct RoutineScheduler::DelayedCall {
    Ref<Behaviour> host;
    double due;
    uint64_t frame;
    std::function<void()> fn;
};

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) {
            _handle.destroy();
        }
        _handle = other._handle;
        other._handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    // Frees a frame that was never handed over; Release empties the handle once a scheduler or
    // Nested takes it.
    if (_handle) {
        _handle.destroy();
    }
}

// The exception stops here and the coroutine moves on to its final suspend. Resume then finishes
// it like a normal end, so a waiting parent goes on.
void RoutinePromise::unhandled_exception() {
    std::string message;
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        message = std::string("A routine ended with an exception: ") + e.what();
    } catch (...) {
        message = "A routine ended with an unknown exception";
    }
    Log::Error(message);
    RoutineFailures::Record(message);
}

bool RoutineHandle::IsRunning() const {
    auto s = _state.lock();
    // A finished state can outlive its routine until the next compaction, so a successful lock
    // alone does not mean running.
    return s && !s->finished;
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    const TimeState& t = Time::State();
    p.wait = WaitKind::Seconds;
    p.until = t.time + seconds;
    p.frame = t.frameCount;
}

void WaitSecondsRealtime::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    const TimeState& t = Time::State();
    p.wait = WaitKind::UnscaledSeconds;
    p.until = t.unscaledTime + seconds;
    p.frame = t.frameCount;
}

void NextFrame::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = WaitKind::Frame;
    p.frame = Time::State().frameCount;
}

namespace detail {

bool ConditionAwaiter::await_ready() {
    if (condition.empty()) {
        Log::Error("A wait on a condition was awaited twice or after a move; it goes on at once");
        return true;
    }
    // Until goes on when the test gives true, While when it gives false.
    return condition.Test() == (kind == WaitKind::Until);
}

void ConditionAwaiter::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = kind;
    // The promise needs its own copy, because a named condition is only referenced and need not
    // outlive the start of the wait.
    condition.CopyTo(p.predicate);
    p.frame = Time::State().frameCount;
}

} // namespace detail

void WaitAsync::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = WaitKind::Async;
    p.operation = operation;
    p.frame = Time::State().frameCount;
}

bool Nested::await_suspend(Routine::Handle h) {
    RoutineState* parent = h.promise().state;
    Runtime* rt = Runtime::Current();
    if (!parent || !rt || parent->stopRequested) {
        // A routine being stopped waits here until its stop is carried out.
        if (handle) {
            handle.destroy();
            handle = nullptr;
        }
        h.promise().wait = WaitKind::Nested;
        return true;
    }
    // The child runs inside Start up to its first wait. The parent is still busy and its child
    // link unset, so a child that ends here does not resume it; returning false below lets it go
    // on.
    auto child = rt->routines().Start(parent->host, Routine(handle), parent);
    handle = nullptr;
    if (!child || child->finished) {
        return parent->stopRequested; // the child ended at once: go on, unless we were stopped meanwhile
    }
    parent->child = child.get();
    h.promise().wait = WaitKind::Nested;
    return true;
}

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : _routines) {
        if (!s->finished && s->host) {
            auto& list = s->host->_routines;
            std::erase(list, s.get());
        }
        // Makes remaining RoutineHandles report not running, and turns a later Finish or Stop on
        // this state into a no-op.
        s->finished = true;
    }
}

std::shared_ptr<RoutineState> RoutineScheduler::Start(Behaviour* host, Routine routine, RoutineState* parent) {
    auto state = std::make_shared<RoutineState>();
    state->handle = routine.Release();
    if (!state->handle) {
        return nullptr;
    }
    state->host = host;
    state->parent = parent;
    state->handle.promise().state = state.get();
    // Both lists are filled before the first resume, so a StopAll called from the routine's own
    // body finds it.
    host->_routines.push_back(state.get());
    _routines.push_back(state);
    Resume(state.get());
    return state;
}

void RoutineScheduler::Resume(RoutineState* state) {
    ++state->busy;
    state->handle.resume();
    --state->busy;
    // A running frame must not be destroyed, so a stop requested from inside the routine is
    // carried out only here, after it has suspended.
    if (state->busy == 0 && (state->handle.done() || state->stopRequested)) {
        Finish(state);
    }
}

void RoutineScheduler::Finish(RoutineState* state) {
    if (state->finished) {
        return;
    }
    state->finished = true;
    _compactPending = true;
    if (state->child && !state->child->finished) {
        RoutineState* child = state->child;
        // The link is cut first so that the ending child does not try to resume this routine. A
        // child that is running is only flagged, and ends when its own resume returns.
        child->parent = nullptr;
        state->child = nullptr;
        Stop(child);
    }
    if (state->host) {
        std::erase(state->host->_routines, state);
    }
    // Free the frame now: its locals are destroyed when the routine ends or is stopped.
    state->handle.destroy();
    state->handle = nullptr;

    RoutineState* parent = state->parent;
    state->parent = nullptr;
    if (parent && parent->child == state) {
        parent->child = nullptr;
        // The parent goes on right away, within the same call, rather than at the next frame.
        if (!parent->finished && !parent->stopRequested && parent->busy == 0) {
            Resume(parent);
        }
    }
}

void RoutineScheduler::Stop(RoutineState* state) {
    if (!state || state->finished) {
        return;
    }
    state->stopRequested = true;
    if (state->busy == 0) {
        Finish(state);
    }
}

void RoutineScheduler::StopAll(Behaviour* host) {
    // A copy, because Finish erases from the host's list.
    std::vector<RoutineState*> states = host->_routines;
    // All are flagged before any is finished; otherwise ending a child would resume a parent that
    // is about to be stopped.
    for (RoutineState* s : states) {
        s->stopRequested = true;
    }
    for (RoutineState* s : states) {
        if (!s->finished && s->busy == 0) {
            Finish(s);
        }
    }
}

bool RoutineScheduler::IsReady(RoutineState* state, uint64_t frame, double time, double unscaledTime) const {
    auto& p = state->handle.promise();
    switch (p.wait) {
    case WaitKind::Seconds:
        // The frame test makes even a zero wait last until a later frame, and the small tolerance
        // absorbs rounding: a wait until 2.5 ends at time 2.4999995.
        return frame > p.frame && time + 1e-6 >= p.until;
    case WaitKind::UnscaledSeconds:
        return frame > p.frame && unscaledTime + 1e-6 >= p.until;
    case WaitKind::Frame:
        return frame > p.frame;
    case WaitKind::Until:
        return p.predicate();
    case WaitKind::While:
        return !p.predicate();
    case WaitKind::Async:
        return !p.operation || p.operation->isDone();
    case WaitKind::Nested:
        // A parent is resumed by its child's Finish, not by polling.
        return false;
    case WaitKind::None:
        return true;
    }
    return true;
}

void RoutineScheduler::Pass(uint64_t frame, double time, double unscaledTime) {
    // The count is fixed up front, so routines started during this pass are first tested in the
    // next one. Indexing is needed because Start may reallocate the vector.
    const size_t n = _routines.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<RoutineState> s = _routines[i];
        if (s->finished || s->busy > 0 || s->child) {
            continue;
        }
        if (IsReady(s.get(), frame, time, unscaledTime)) {
            auto& p = s->handle.promise();
            // Cleared before resuming, because the routine records its next wait during Resume and
            // clearing afterwards would wipe it.
            p.predicate = nullptr;
            p.operation = nullptr;
            p.wait = WaitKind::None;
            Resume(s.get());
        }
    }

    const size_t m = _delayed.size();
    bool anyDone = false;
    for (size_t i = 0; i < m; ++i) {
        DelayedCall& d = _delayed[i];
        if (!d.fn) {
            continue;
        }
        if (!d.host.get()) {
            d.fn = nullptr;
            anyDone = true;
            continue;
        }
        if (frame > d.frame && time + 1e-6 >= d.due) {
            // Moved out first, since the call may grow _delayed and relocate the entry while its
            // function is running.
            std::function<void()> fn = std::move(d.fn);
            d.fn = nullptr;
            anyDone = true;
            fn(); // may add delayed calls: `d` is not used past this point
        }
    }
    if (anyDone) {
        std::erase_if(_delayed, [](const DelayedCall& d) { return !d.fn; });
    }

    if (_compactPending) {
        _compactPending = false;
        std::erase_if(_routines, [](const std::shared_ptr<RoutineState>& s) { return s->finished; });
    }
}

size_t RoutineScheduler::runningCount() const {
    return static_cast<size_t>(std::count_if(_routines.begin(), _routines.end(),
                                             [](const std::shared_ptr<RoutineState>& s) { return !s->finished; }));
}

void RoutineScheduler::Invoke(Behaviour* host, std::function<void()> fn, float seconds) {
    const TimeState& t = Time::State();
    _delayed.push_back(DelayedCall{Ref<Behaviour>(host), t.time + seconds, t.frameCount, std::move(fn)});
}

void RoutineScheduler::CancelInvoke(Behaviour* host) {
    for (auto& d : _delayed) {
        if (d.host.get() == host) {
            // Emptied rather than erased, because this may be called from a delayed call while
            // Pass walks the vector by index. A later Pass removes the entry.
            d.fn = nullptr;
        }
    }
}

} // namespace meadow
