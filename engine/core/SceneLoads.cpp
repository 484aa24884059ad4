/*
 * Builds the scenes of a build list, either whole with Build or a part per call with BuildStep,
 * which keeps its progress in the caller's build pointer. Both open the scene's construction
 * before any object goes in and fill out only on success. The defaults are copied into an instance
 * when it is constructed, so changing them later leaves existing instances as they are.
 */
#include "engine/core/SceneLoads.h"

#include "engine/core/Scene.h"

namespace meadow {

namespace {
// A function-local static is created on first use, so a default can be installed during static
// initialisation of another source file.
SceneManager::Loader& DefaultLoader() {
    static SceneManager::Loader loader;
    return loader;
}
SceneManager::StagedLoader& DefaultStagedLoader() {
    static SceneManager::StagedLoader loader;
    return loader;
}
} // namespace

SceneLoads::SceneLoads() : loader(DefaultLoader()), stagedLoader(DefaultStagedLoader()) {}

SceneLoads::~SceneLoads() = default;

void SceneLoads::SetDefaultLoader(SceneManager::Loader loader) {
    DefaultLoader() = std::move(loader);
}

void SceneLoads::SetDefaultStagedLoader(SceneManager::StagedLoader loader) {
    DefaultStagedLoader() = std::move(loader);
}

bool SceneLoads::Build(int index, std::unique_ptr<Scene>& out, std::string& error) const {
    if (index < 0 || index >= static_cast<int>(buildList.size())) {
        error = "scene index " + std::to_string(index) + " is not in the build list";
        return false;
    }
    if (!loader) {
        error = "no scene loader is installed";
        return false;
    }
    const std::string& file = buildList[index];
    auto scene = std::make_unique<Scene>(SceneManager::SceneNameFromFile(file), index);
    // Nothing wakes before activation: the construction stays open until then.
    scene->BeginConstruction();
    if (!loader(file, *scene, error)) {
        return false; // nothing of it was woken: freeing it delivers no callbacks
    }
    out = std::move(scene);
    return true;
}

bool SceneLoads::BuildStep(int index, std::unique_ptr<SceneBuild>& build, std::unique_ptr<Scene>& out,
                           std::string& error) const {
    if (!stagedLoader) {
        return Build(index, out, error);
    }
    if (!build) {
        if (index < 0 || index >= static_cast<int>(buildList.size())) {
            error = "scene index " + std::to_string(index) + " is not in the build list";
            return false;
        }
        build = stagedLoader(buildList[index]);
        if (!build) {
            error = "the scene loader cannot build " + buildList[index];
            return false;
        }
    }
    // A build just started also takes its first step in this call. After a failed step the build
    // is dead, so it is dropped.
    if (!build->Step(error)) {
        build.reset();
        return false;
    }
    // While parts remain, the call returns true with out still null; that is how the caller tells
    // progress from completion.
    if (build->done()) {
        auto scene = std::make_unique<Scene>(SceneManager::SceneNameFromFile(buildList[index]), index);
        scene->BeginConstruction();
        build->Finish(*scene);
        build.reset();
        out = std::move(scene);
    }
    return true;
}

} // namespace meadow
