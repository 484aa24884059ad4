/*
 * Keeps the latest log lines in one process-wide buffer and echoes them to stderr while echo is
 * on. The level helpers all go through Write, so Contains and Buffer see their lines even when
 * muted.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace meadow {

namespace {
std::vector<LogLine>& Lines() {
    static std::vector<LogLine> lines;
    return lines;
}
bool& Echo() {
    static bool echo = true;
    return echo;
}
} // namespace

void Log::Info(const std::string& text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(const std::string& text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(const std::string& text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, const std::string& text) {
    auto& lines = Lines();
    // At 10000 lines the oldest 5000 go in one erase, so the costly shift happens once per 5000
    // writes. Contains can no longer find the dropped lines.
    if (lines.size() >= MAX_LINES) {
        lines.erase(lines.begin(), lines.begin() + MAX_LINES / 2);
    }
    lines.push_back({level, text});
    if (Echo()) {
        static const char* prefixes[] = {"", "warning: ", "error: "};
        std::fprintf(stderr, "%s%s\n", prefixes[static_cast<int>(level)], text.c_str());
    }
}

const std::vector<LogLine>& Log::Buffer() {
    return Lines();
}

bool Log::Contains(const std::string& fragment) {
    for (const auto& line : Lines()) {
        if (line.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void Log::Clear() {
    Lines().clear();
}
void Log::SetEcho(bool echo) {
    Echo() = echo;
}

} // namespace meadow
