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
    SceneManager::StagedLoader stagedLoader;
    std::vector<std::string> buildList;
    std::vector<std::shared_ptr<AsyncOperation>> pending;

    // Builds the scene of the index with its construction held open (nothing woken). On failure
    // the half-built scene is freed without callbacks and nothing else is touched.
    bool Build(int index, std::unique_ptr<Scene>& out, std::string& error) const;
    // One part of an asynchronous build of the index: starts the build when there is none yet,
    // else builds its next part; once the build is done, out holds the scene, held open as Build
    // leaves it. Without a staged loader the whole scene is one part.
    bool BuildStep(int index, std::unique_ptr<SceneBuild>& build, std::unique_ptr<Scene>& out,
                   std::string& error) const;

    // The loader every new runtime starts with; the asset system installs the scene-file reader.
    static void SetDefaultLoader(SceneManager::Loader loader);
    static void SetDefaultStagedLoader(SceneManager::StagedLoader loader);
};

} // namespace meadow
