#pragma once

#include "engine/services/IAnalytics.h"
#include "engine/services/JsonLinesFile.h"

#include <string>
#include <vector>

namespace meadow {

// Keeps events on this machine: each flush appends the buffered events to
// <data dir>/telemetry/analytics.jsonl as {"ts":…,"type":"event","name":…,"params":{…}}.
// Events still buffered are written when the sink is destroyed.
class LocalAnalytics final : public IAnalytics {
public:
    static constexpr const char* FILE_NAME = "analytics.jsonl";

    explicit LocalAnalytics(const std::string& dataDir);
    ~LocalAnalytics() override;

    void ReportEvent(const std::string& name, const AnalyticsParams& params) override;
    void Flush() override;

    const std::string& Path() const { return _file.Path(); }

private:
    JsonLinesFile _file;
    std::vector<std::string> _buffer;
};

} // namespace meadow
