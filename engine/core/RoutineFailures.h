#pragma once

#include <string>

namespace meadow {

// Routines that ended with an exception, recorded for whoever must notice them: the app's session
// fails its start when one ends while the first scene loads. The exception is logged as well.
class RoutineFailures {
public:
    static void Record(const std::string& message);
    // The message of the first recorded failure since the last Clear, or "".
    static const std::string& First();
    static bool Any() { return !First().empty(); }
    static void Clear();
};

} // namespace meadow
