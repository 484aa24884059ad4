/*
 * Stores calls in the order they arrive and renders them as text.
 */
#include "engine/services/ServiceRecorder.h"

namespace meadow {

std::vector<std::string> ServiceRecorder::Describe() const {
    std::vector<std::string> lines;
    lines.reserve(_calls.size());
    for (const ServiceCall& call : _calls) {
        lines.push_back(call.Describe());
    }
    return lines;
}

void ServiceRecorder::Record(ServiceCall call) {
    if (_journal != nullptr) {
        // Copied, because the call itself is moved into the fake's own list below.
        _journal->push_back(call);
    }
    _calls.push_back(std::move(call));
}

} // namespace meadow
