#pragma once

#include "engine/services/ServiceCall.h"

#include <string>
#include <vector>

namespace meadow {

// Keeps the calls made to one fake in order, and copies each to a shared journal (when given)
// so that tests can also check the order across services.
class ServiceRecorder {
public:
    explicit ServiceRecorder(std::vector<ServiceCall>* journal = nullptr) : _journal(journal) {}

    const std::vector<ServiceCall>& Calls() const { return _calls; }
    std::vector<std::string> Describe() const;
    void Clear() { _calls.clear(); }

protected:
    void Record(ServiceCall call);

private:
    std::vector<ServiceCall>* _journal;
    std::vector<ServiceCall> _calls;
};

} // namespace meadow
