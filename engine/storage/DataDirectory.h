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
};

} // namespace meadow
