#pragma once

// Behaviour that spans frames, written as C++20 coroutines returning Routine.
//
// House rules (g++ 12 has coroutine miscompiles): a routine is a member or free function, never a
// lambda with captures; parameters by value; every co_await is its own statement; no structured
// bindings of a co_await result. g++ 12 may destroy a temporary of a co_await expression twice, so
// nothing with a destructor may be created inside one: a condition lambda written in place captures
// only pointers and numbers, and anything larger is named first
// (`auto ready = [name] { ... }; co_await WaitUntil{ready};`).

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
    std::unique_ptr<std::function<bool()>> predicate;
    IAsyncOperation* operation = nullptr;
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
// The awaiters below own nothing but a plain pointer: g++ 12 may copy a co_await temporary bit by
// bit and destroy both copies, so the condition lives on the heap and passes to the routine.
struct WaitUntil {
    // Built in place on the heap: no std::function temporary appears in the co_await expression.
    template <class F>
    explicit WaitUntil(F&& condition) : _condition(new std::function<bool()>(std::forward<F>(condition))) {}
    bool await_ready();
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}

private:
    std::function<bool()>* _condition;
};

struct WaitWhile {
    // Built in place on the heap: no std::function temporary appears in the co_await expression.
    template <class F>
    explicit WaitWhile(F&& condition) : _condition(new std::function<bool()>(std::forward<F>(condition))) {}
    bool await_ready();
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}

private:
    std::function<bool()>* _condition;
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

// Waits until the operation is done. The operation must outlive the wait: keep its shared_ptr in
// a parameter or a local of the routine. The awaiter holds a plain pointer on purpose: g++ 12
// releases shared ownership held by a co_await temporary once too often.
struct WaitAsync {
    template <class T> WaitAsync(const std::shared_ptr<T>& op) : operation(op.get()) {}
    explicit WaitAsync(IAsyncOperation* op) : operation(op) {}
    IAsyncOperation* operation;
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
