#pragma once

#include <string>

namespace meadow {

// An append-only file of one JSON object per line. Each line reaches the OS when Append returns,
// so a crash loses nothing already written. A file that cannot be opened is reported once and
// its lines are dropped: telemetry must never stop the game.
class JsonLinesFile {
public:
    explicit JsonLinesFile(std::string path);
    ~JsonLinesFile();
    JsonLinesFile(const JsonLinesFile&) = delete;
    JsonLinesFile& operator=(const JsonLinesFile&) = delete;

    // line is one serialised JSON object without the newline.
    bool Append(const std::string& line);
    const std::string& Path() const { return _path; }

    // Now, in UTC, as ISO 8601 with milliseconds: "2024-05-01T12:00:00.250Z".
    static std::string Timestamp();

private:
    std::string _path;
    int _fd = -1;
    bool _failed = false;
};

} // namespace meadow
