#pragma once

// Behaviour that spans frames, written as C++20 coroutines returning Routine.
//
// House rules (g++ 12 has coroutine miscompiles): a routine is a member or free function, never a
// lambda with captures; parameters by value; every co_await is its own statement; no structured
// bindings of a co_await result. g++ 12 may copy a temporary of a co_await expression bit by bit
// and destroy both copies, so nothing with a destructor may be created inside one: a condition
// lambda written in place captures only pointers and numbers (WaitUntil and WaitWhile reject any
// other), and anything larger is named first (`auto ready = [name] { ... }; co_await WaitUntil{ready};`).

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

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

namespace detail {

// What a condition written in place may be: small, trivially copyable (pointers and numbers), so that
// a bitwise copy of the co_await temporary that holds it is harmless.
template <class F>
concept InlineCondition = std::is_trivially_copyable_v<std::decay_t<F>> && sizeof(std::decay_t<F>) <= 32 &&
                          alignof(std::decay_t<F>) <= alignof(std::max_align_t);

// A condition for a wait: an inline copy of a small trivially copyable callable, or a reference to
// a named one, which must live until the wait begins (the routine then keeps a copy). Owns nothing
// and is trivially destructible; moving empties the source.
class Condition {
public:
    template <class F>
    requires std::is_invocable_r_v < bool, const std::decay_t<F>
    & > &&(InlineCondition<F> || std::is_lvalue_reference_v<F>)explicit Condition(F&& f) {
        using G = std::decay_t<F>;
        if constexpr (InlineCondition<F>) {
            ::new (static_cast<void*>(_inline)) G(std::forward<F>(f));
        } else {
            _named = static_cast<const void*>(std::addressof(f));
        }
        _test = [](const void* target) { return static_cast<bool>((*static_cast<const G*>(target))()); };
        _copy = [](const void* target, std::function<bool()>& out) { out = *static_cast<const G*>(target); };
    }
    Condition(Condition&& other) noexcept { *this = std::move(other); }
    Condition& operator=(Condition&& other) noexcept {
        if (this != &other) {
            std::memcpy(_inline, other._inline, sizeof _inline);
            _named = other._named;
            _test = other._test;
            _copy = other._copy;
            other._named = nullptr;
            other._test = nullptr;
            other._copy = nullptr;
        }
        return *this;
    }
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    // Empty once moved from (awaited, or handed on).
    bool empty() const { return _test == nullptr; }
    bool Test() const { return _test(Target()); }
    void CopyTo(std::function<bool()>& out) const { _copy(Target(), out); }

private:
    const void* Target() const { return _named ? _named : static_cast<const void*>(_inline); }

    alignas(std::max_align_t) unsigned char _inline[32] = {};
    const void* _named = nullptr;
    bool (*_test)(const void*) = nullptr;
    void (*_copy)(const void*, std::function<bool()>&) = nullptr;
};

// The awaiter of WaitUntil and WaitWhile; trivially destructible like everything it holds.
struct ConditionAwaiter {
    Condition condition;
    WaitKind kind;
    bool await_ready();
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

} // namespace detail

// Goes on at once when the condition already holds; otherwise tests it once per frame.
// Single use and move-only: a named one is awaited as `co_await std::move(w)`, and `co_await w`
// does not compile. Awaiting one that was already awaited or moved from goes on at once and logs
// an error. Nothing is allocated until the routine actually waits, so one never awaited costs nothing.
class WaitUntil {
public:
    template <class F>
    requires std::is_constructible_v<detail::Condition, F>
    explicit WaitUntil(F&& condition) : _condition(std::forward<F>(condition)) {}
    WaitUntil(WaitUntil&&) noexcept = default;
    WaitUntil& operator=(WaitUntil&&) noexcept = default;

    detail::ConditionAwaiter operator co_await() && { return {std::move(_condition), WaitKind::Until}; }
    void operator co_await() & = delete;

private:
    detail::Condition _condition;
};

// Goes on once the condition no longer holds; otherwise as WaitUntil.
class WaitWhile {
public:
    template <class F>
    requires std::is_constructible_v<detail::Condition, F>
    explicit WaitWhile(F&& condition) : _condition(std::forward<F>(condition)) {}
    WaitWhile(WaitWhile&&) noexcept = default;
    WaitWhile& operator=(WaitWhile&&) noexcept = default;

    detail::ConditionAwaiter operator co_await() && { return {std::move(_condition), WaitKind::While}; }
    void operator co_await() & = delete;

private:
    detail::Condition _condition;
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
// a parameter or a local of the routine, which is why only a named one is accepted (a temporary
// shared_ptr would die before the wait ends). The awaiter holds a plain pointer on purpose: g++ 12
// releases shared ownership held by a co_await temporary once too often.
struct WaitAsync {
    template <class T> WaitAsync(const std::shared_ptr<T>& op) : operation(op.get()) {}
    template <class T> WaitAsync(const std::shared_ptr<T>&& op) = delete;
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
