#pragma once

#include "engine/services/IAnalytics.h"

#include <optional>
#include <string>

namespace meadow {

// One call made to a recording fake.
struct ServiceCall {
    std::string service; // "analytics", "design", "social" or "review"
    std::string method;  // "ReportEvent", "Flush", "Initialize", "DesignEvent", "RequestReviewFlow", ...
    std::string id;      // event name, design event id or review info id
    AnalyticsParams params;
    std::optional<float> value;

    // Readable and exact, for assertions: analytics.ReportEvent(tutor, {state: "BuyField", time: 0}),
    // design.DesignEvent(time_test, 3), analytics.Flush().
    std::string Describe() const;
};

} // namespace meadow
