#pragma once

#include <string>

namespace meadow {

// Where the game keeps its files: the --data-dir value when given, else $XDG_DATA_HOME/meadow,
// else ~/.local/share/meadow.
class DataDirectory {
public:
    // Resolves and creates the directory. A directory that cannot be created is still returned
    // (with a warning), so the stores that use it fall back on their own.
    static std::string Resolve(const std::string& explicitDir = "");
    // The same choice without touching the file system.
    static std::string Locate(const std::string& explicitDir = "");

    static constexpr const char* LOCK_FILE_NAME = "meadow.lock";
    // Takes the directory for this process: an exclusive flock on its lock file, held until the
    // process ends, so the system drops it even for a killed process. False, with a message
    // naming the directory, while another process holds it. A directory that takes no lock file
    // is used without one (with a warning): its store cannot be written either.
    static bool Lock(const std::string& dir, std::string& error);
};

} // namespace meadow
