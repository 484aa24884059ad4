#include "engine/storage/DataDirectory.h"

#include "engine/core/Log.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace meadow {

namespace {
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string Home() {
    std::string home = Env("HOME");
    if (!home.empty()) {
        return home;
    }
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}
} // namespace

std::string DataDirectory::Locate(const std::string& explicitDir) {
    if (!explicitDir.empty()) {
        return explicitDir;
    }
    // XDG_DATA_HOME must be absolute; a relative value is ignored, as the base directory rules ask.
    std::string xdg = Env("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.front() == '/') {
        return (std::filesystem::path(xdg) / "meadow").string();
    }
    std::string home = Home();
    if (home.empty()) {
        return "meadow-data";
    }
    return (std::filesystem::path(home) / ".local" / "share" / "meadow").string();
}

std::string DataDirectory::Resolve(const std::string& explicitDir) {
    std::string dir = Locate(explicitDir);
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error || !std::filesystem::is_directory(dir, error)) {
        Log::Warning("DataDirectory: cannot create '" + dir +
                     "': " + (error ? error.message() : std::string("not a directory")));
    }
    return dir;
}

} // namespace meadow
