#pragma once

#include "engine/core/SceneManager.h"

#include <memory>
#include <string>
#include <vector>

namespace meadow {

class Scene;

// A runtime's scene loading state: the loader, the build list and the asynchronous loads in
// progress. SceneManager's static calls reach the current runtime's.
class SceneLoads {
public:
    SceneLoads();
    ~SceneLoads();
    SceneLoads(const SceneLoads&) = delete;
    SceneLoads& operator=(const SceneLoads&) = delete;

    SceneManager::Loader loader;
    std::vector<std::string> buildList;
    std::vector<std::shared_ptr<AsyncOperation>> pending;

    // Builds the scene of the index with its construction held open (nothing woken). On failure
    // the half-built scene is freed without callbacks and nothing else is touched.
    bool Build(int index, std::unique_ptr<Scene>& out, std::string& error) const;

    // The loader every new runtime starts with; the asset system installs the scene-file reader.
    static void SetDefaultLoader(SceneManager::Loader loader);
};

} // namespace meadow
