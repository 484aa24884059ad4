/*
 * Writes each design event to the file as it happens, with no buffer and so no flush. Line starts
 * the common fields and Dump makes the text.
 */
#include "engine/services/LocalDesignAnalytics.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace meadow {

namespace {
nlohmann::ordered_json Line(const char* type) {
    nlohmann::ordered_json line;
    line["ts"] = JsonLinesFile::Timestamp();
    line["type"] = type;
    return line;
}

// Compact output escapes line breaks, keeping one object per line; invalid UTF-8 is replaced
// instead of throwing.
std::string Dump(const nlohmann::ordered_json& line) {
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
} // namespace

LocalDesignAnalytics::LocalDesignAnalytics(const std::string& dataDir) : _file(dataDir + "/telemetry/" + FILE_NAME) {}

void LocalDesignAnalytics::Initialize() {
    _file.Append(Dump(Line("initialize")));
}

void LocalDesignAnalytics::DesignEvent(const std::string& id) {
    nlohmann::ordered_json line = Line("design");
    line["id"] = id;
    _file.Append(Dump(line));
}

void LocalDesignAnalytics::DesignEvent(const std::string& id, float value) {
    nlohmann::ordered_json line = Line("design");
    line["id"] = id;
    if (std::isfinite(value)) {
        // Through the float's shortest text, so 0.1f is written 0.1 and not 0.10000000149011612.
        char text[32];
        auto end = std::to_chars(text, text + sizeof text, value).ptr;
        double shortest = 0;
        // to_chars adds no terminating zero, so the parse is bounded by end.
        std::from_chars(text, end, shortest);
        line["value"] = shortest;
    } else {
        // JSON has no NaN or infinity; null keeps the event and shows that its value was unusable.
        line["value"] = nullptr;
    }
    _file.Append(Dump(line));
}

} // namespace meadow
