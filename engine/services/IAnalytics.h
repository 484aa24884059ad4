#pragma once

#include <map>
#include <string>
#include <variant>

namespace meadow {

using AnalyticsParams = std::map<std::string, std::variant<int, std::string>>;

// The first analytics service: named events with parameters, buffered until flushed.
class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void ReportEvent(const std::string& name, const AnalyticsParams& params) = 0;
    // Sends what was reported since the last flush.
    virtual void Flush() = 0;
};

} // namespace meadow
