#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <functional>
#include <vector>

namespace meadow {

class RoutineState;

// A component that can be enabled and disabled and that hosts routines and delayed calls.
// Routines stop when the host's object becomes inactive or is destroyed; disabling the
// behaviour alone does not stop them.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsEnabledSelf() const override { return _enabled; }

    // Runs the routine synchronously up to its first wait.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();
    size_t runningRoutineCount() const { return _routines.size(); }

    // Calls fn after the given scaled seconds, unless this behaviour is destroyed first.
    void Invoke(std::function<void()> fn, float seconds);
    void CancelInvoke();

private:
    friend class RoutineScheduler;
    bool _enabled = true;
    std::vector<RoutineState*> _routines;
};

} // namespace meadow
