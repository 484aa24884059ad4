#pragma once

#include <string>

namespace meadow {

// Start-up of the asset files for an app. The scene loader itself is installed in SceneManager
// when the program starts, so tests and tools need none of this.
class AssetSystem {
public:
    // Uses root as the assets folder ("" keeps Assets::Root()'s default), forgets what was loaded
    // from another root, installs the scene loader and, when settings.json names "scenes", makes
    // them the build list of the current runtime (create the runtime first).
    static void Install(const std::string& root = "");
};

} // namespace meadow
