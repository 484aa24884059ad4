/*
 * Picks the directory for the game's files, creates it and keeps a second process out of it.
 * Locate only chooses a path, Resolve also creates it, and Lock puts an flock on a file inside it,
 * so the directory should exist by then. A directory locked by another process is the one problem
 * reported to the caller; the others are logged and the program goes on.
 */
#include "engine/storage/DataDirectory.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

namespace meadow {

namespace {
// An unset variable and an empty one look the same to the callers.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string Home() {
    std::string home = Env("HOME");
    if (!home.empty()) {
        return home;
    }
    // Without HOME the user database supplies the directory; the result is empty if it has none
    // either.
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
        // A relative path, so it depends on the working directory.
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

bool DataDirectory::Lock(const std::string& dir, std::string& error) {
    // flock belongs to an open file: a second open in this process would conflict with the first.
    static std::set<std::string> held;
    std::error_code ignored;
    // The canonical form gives spellings such as data and ./data one entry, so the second call
    // does not try to lock again.
    std::string key = std::filesystem::weakly_canonical(dir, ignored).string();
    if (key.empty()) {
        key = dir;
    }
    if (held.count(key) > 0) {
        return true;
    }
    // The open below uses O_CLOEXEC so that a program started with exec does not inherit the
    // descriptor and keep the lock alive after this process ends.
    const std::string file = (std::filesystem::path(dir) / LOCK_FILE_NAME).string();
    // Never closed: the lock lasts as long as the process.
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Warning("DataDirectory: cannot create the lock file '" + file + "': " + std::strerror(errno) +
                     "; running without it");
        return true;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may change errno.
        const int reason = errno;
        close(fd);
        if (reason == EWOULDBLOCK) {
            error = "another meadow is running on the data directory '" + dir + "' (it holds '" + file +
                    "'); quit it first or choose another --data-dir";
            return false;
        }
        Log::Warning("DataDirectory: cannot lock '" + file + "': " + std::strerror(reason) + "; running without it");
        return true;
    }
    // Only a lock really taken is remembered; after a failure above, a later call tries again.
    held.insert(key);
    return true;
}

} // namespace meadow
