#pragma once

#include "engine/services/IDesignAnalytics.h"
#include "engine/services/JsonLinesFile.h"

#include <string>

namespace meadow {

// Keeps design events on this machine, one line each in <data dir>/telemetry/design.jsonl:
// {"ts":…,"type":"initialize"} and {"ts":…,"type":"design","id":…[,"value":…]}.
class LocalDesignAnalytics final : public IDesignAnalytics {
public:
    static constexpr const char* FILE_NAME = "design.jsonl";

    explicit LocalDesignAnalytics(const std::string& dataDir);

    void Initialize() override;
    void DesignEvent(const std::string& id) override;
    void DesignEvent(const std::string& id, float value) override;

    const std::string& Path() const { return _file.Path(); }

private:
    JsonLinesFile _file;
};

} // namespace meadow
