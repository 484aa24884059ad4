#pragma once

#include <string>
#include <vector>

namespace meadow {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogLine {
    LogLevel level;
    std::string text;
};

// Debug log: every line goes to stderr (unless muted) and to an in-memory buffer that tests read.
class Log {
public:
    static void Info(const std::string& text);
    static void Warning(const std::string& text);
    static void Error(const std::string& text);
    static void Write(LogLevel level, const std::string& text);

    static const std::vector<LogLine>& Buffer();
    static bool Contains(const std::string& fragment);
    static void Clear();
    // Stops echoing to stderr (tests keep their output readable); the buffer still fills.
    static void SetEcho(bool echo);

private:
    static constexpr size_t MAX_LINES = 10000;
};

} // namespace meadow
