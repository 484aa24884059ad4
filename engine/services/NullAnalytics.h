#pragma once

#include "engine/services/IAnalytics.h"

namespace meadow {

// For --no-telemetry and the default before the app chooses: drops everything.
class NullAnalytics final : public IAnalytics {
public:
    void ReportEvent(const std::string&, const AnalyticsParams&) override {}
    void Flush() override {}
};

} // namespace meadow
