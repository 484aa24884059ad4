#pragma once

// Behaviour that spans frames, written as C++20 coroutines returning Routine.
//
// House rules (g++ 12 has coroutine miscompiles): a routine is a member or free function, never a
// lambda with captures; parameters by value; every co_await is its own statement; no structured
// bindings of a co_await result.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace meadow {

class Behaviour;
class RoutineState;
struct RoutinePromise;

class Routine {
public:
    using promise_type = RoutinePromise;
    using Handle = std::coroutine_handle<RoutinePromise>;

    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = _handle;
        _handle = nullptr;
        return h;
    }

private:
    Handle _handle;
};

// Anything a routine can wait for that finishes on its own (scene loads, service requests).
class IAsyncOperation {
public:
    virtual ~IAsyncOperation() = default;
    virtual bool isDone() const = 0;
};

enum class WaitKind { None, Seconds, UnscaledSeconds, Frame, Until, While, Nested, Async };

struct RoutinePromise {
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    uint64_t frame = 0;
    std::function<bool()> predicate;
    std::shared_ptr<IAsyncOperation> operation;
    RoutineState* state = nullptr;

    Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
};

// Handle to a started routine; safe to keep after the routine ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : _state(std::move(state)) {}
    bool IsRunning() const;
    void Reset() { _state.reset(); }
    explicit operator bool() const { return IsRunning(); }

private:
    friend class Behaviour;
    std::weak_ptr<RoutineState> _state;
};

// Waits for the given scaled seconds (at least one frame).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits for the given real seconds, ignoring the time scale.
struct WaitSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Goes on at once when the condition already holds; otherwise tests it once per frame.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> condition;
    bool await_ready() const { return !condition(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Starts another routine on the same host and waits for it to end. Holds only the raw frame
// handle: g++ 12 mishandles non-trivial temporaries that live across a suspension.
struct Nested {
    explicit Nested(Routine routine) : handle(routine.Release()) {}
    Routine::Handle handle;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct WaitAsync {
    std::shared_ptr<IAsyncOperation> operation;
    bool await_ready() const { return !operation || operation->isDone(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Runs routines and delayed calls; owned by the runtime.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();

    std::shared_ptr<RoutineState> Start(Behaviour* host, Routine routine, RoutineState* parent = nullptr);
    void Stop(RoutineState* state);
    void StopAll(Behaviour* host);
    // Resumes every routine whose wait is over, then runs the delayed calls that are due.
    void Pass(uint64_t frame, double time, double unscaledTime);
    size_t runningCount() const;

    void Invoke(Behaviour* host, std::function<void()> fn, float seconds);
    void CancelInvoke(Behaviour* host);

private:
    struct DelayedCall;
    void Resume(RoutineState* state);
    void Finish(RoutineState* state);
    bool IsReady(RoutineState* state, uint64_t frame, double time, double unscaledTime) const;

    std::vector<std::shared_ptr<RoutineState>> _routines;
    std::vector<DelayedCall> _delayed;
    bool _compactPending = false;
};

} // namespace meadow
