/*
 * Passes each analytics call to ServiceRecorder as a record of service, method and arguments,
 * writing no file itself.
 */
#pragma once

#include "engine/services/IAnalytics.h"
#include "engine/services/ServiceRecorder.h"

namespace meadow {

class RecordingAnalytics final : public IAnalytics, public ServiceRecorder {
public:
    using ServiceRecorder::ServiceRecorder;

    void ReportEvent(const std::string& name, const AnalyticsParams& params) override {
        Record({"analytics", "ReportEvent", name, params, {}});
    }
    // Flushes are recorded too, so their place among the events shows.
    void Flush() override { Record({"analytics", "Flush", {}, {}, {}}); }
};

} // namespace meadow
