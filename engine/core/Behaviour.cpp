/*
 * Passes routine and delayed-call requests to the current runtime's scheduler, naming this
 * behaviour as their owner. With no current runtime, nothing is started or scheduled.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Runtime.h"

namespace meadow {

Behaviour::~Behaviour() {
    if (!_routines.empty()) {
        if (Runtime* rt = Runtime::Current()) {
            rt->routines().StopAll(this);
        }
    }
}

void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    // The flag has to change before the refresh, which reads it back through IsEnabledSelf to
    // decide which hook to deliver.
    _enabled = enabled;
    RefreshEnabledState();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    Runtime* rt = Runtime::Current();
    if (!rt || !gameObject() || !gameObject()->activeInHierarchy()) {
        // An inactive object cannot run routines; the routine is dropped unstarted.
        return RoutineHandle();
    }
    return RoutineHandle(rt->routines().Start(this, std::move(routine)));
}

void Behaviour::StopRoutine(RoutineHandle& handle) {
    // The lock keeps the state alive during Stop. If the state is already gone, it yields null and
    // just the reset remains.
    if (auto state = handle._state.lock()) {
        if (Runtime* rt = Runtime::Current()) {
            rt->routines().Stop(state.get());
        }
    }
    handle.Reset();
}

void Behaviour::StopAllRoutines() {
    if (Runtime* rt = Runtime::Current()) {
        rt->routines().StopAll(this);
    }
}

void Behaviour::Invoke(std::function<void()> fn, float seconds) {
    if (Runtime* rt = Runtime::Current()) {
        rt->routines().Invoke(this, std::move(fn), seconds);
    }
}

void Behaviour::CancelInvoke() {
    if (Runtime* rt = Runtime::Current()) {
        rt->routines().CancelInvoke(this);
    }
}

} // namespace meadow
