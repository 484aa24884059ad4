#pragma once

#include "engine/core/Event.h"

namespace meadow {

// Implemented by every component that reports tutorial progress. The value raised is the
// TutorStep whose task the reported happening completes; the tutor adds and removes its handler
// through the event's Add and Remove.
class ITutorEventsExecutor {
public:
    virtual ~ITutorEventsExecutor() = default;

    Event<int> OnTutorEvent;

protected:
    ITutorEventsExecutor() = default;
};

} // namespace meadow
