/*
 * Turns events into JSON text when they are reported and holds them in memory until Flush appends
 * them to the file.
 */
#include "engine/services/LocalAnalytics.h"

#include <nlohmann/json.hpp>

namespace meadow {

LocalAnalytics::LocalAnalytics(const std::string& dataDir) : _file(dataDir + "/telemetry/" + FILE_NAME) {}

// Runs while _file still exists, since members are destroyed after this body.
LocalAnalytics::~LocalAnalytics() {
    Flush();
}

void LocalAnalytics::ReportEvent(const std::string& name, const AnalyticsParams& params) {
    nlohmann::ordered_json line;
    line["ts"] = JsonLinesFile::Timestamp();
    line["type"] = "event";
    line["name"] = name;
    // Made an object up front, so an event without parameters writes {} and not null.
    line["params"] = nlohmann::ordered_json::object();
    for (const auto& param : params) {
        std::visit([&](const auto& v) { line["params"][param.first] = v; }, param.second);
    }
    _buffer.push_back(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void LocalAnalytics::Flush() {
    for (const std::string& line : _buffer) {
        _file.Append(line);
    }
    // Cleared whatever Append returned, so lines that could not be written are not kept for
    // another try.
    _buffer.clear();
}

} // namespace meadow
