/*
 * Appends text lines to a file, opening it on the first Append rather than in the constructor. The
 * descriptor then stays open until destruction. A failed open is remembered, so later calls return
 * false without retrying.
 */
#include "engine/services/JsonLinesFile.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace meadow {

JsonLinesFile::JsonLinesFile(std::string path) : _path(std::move(path)) {}

JsonLinesFile::~JsonLinesFile() {
    if (_fd >= 0) {
        close(_fd);
    }
}

bool JsonLinesFile::Append(const std::string& line) {
    if (_fd < 0 && !_failed) {
        std::error_code error;
        // The error is ignored here: if the folder is really missing, the open below fails and
        // reports it.
        std::filesystem::create_directories(std::filesystem::path(_path).parent_path(), error);
        _fd = open(_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (_fd < 0) {
            _failed = true;
            Log::Warning("Telemetry: cannot write '" + _path + "': " + std::strerror(errno) +
                         "; its events are dropped");
        }
    }
    if (_fd < 0) {
        return false;
    }
    // One write per line, so lines of two processes appending to the same file never interleave.
    std::string text = line + '\n';
    // A short write also counts as failure; the rest of the line is not retried.
    return write(_fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::string JsonLinesFile::Timestamp() {
    auto now = std::chrono::system_clock::now();
    auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(milliseconds / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // The fraction is added by hand because strftime has no milliseconds: 1250 ms gives second 1
    // and ".250Z".
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(milliseconds % 1000));
    return text;
}

} // namespace meadow
