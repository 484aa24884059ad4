/*
 * Holds one process-wide string in which empty means no failure, so a failure recorded without a
 * message is stored under a fixed text and still counts.
 */
#include "engine/core/RoutineFailures.h"

namespace meadow {

namespace {

std::string& FirstMessage() {
    static std::string message;
    return message;
}

} // namespace

void RoutineFailures::Record(const std::string& message) {
    if (FirstMessage().empty()) {
        FirstMessage() = message.empty() ? "a routine ended with an exception" : message;
    }
}

const std::string& RoutineFailures::First() {
    return FirstMessage();
}

void RoutineFailures::Clear() {
    FirstMessage().clear();
}

} // namespace meadow
