#pragma once

#include "engine/core/Routine.h"
#include "engine/core/SceneBuild.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace meadow {

class Scene;

// A scene load in progress. With activation held back it stops at progress 0.9 until allowed.
class AsyncOperation : public IAsyncOperation {
public:
    bool isDone() const override { return _done; }
    float progress() const { return _progress; }
    bool allowSceneActivation = true;
    // Empty unless the load failed.
    const std::string& error() const { return _error; }

private:
    friend class SceneManager;
    bool _done = false;
    float _progress = 0.f;
    std::string _error;
    int _index = -1;
    std::unique_ptr<SceneBuild> _build;
    std::unique_ptr<Scene> _loaded;
};

// The build list of scenes and the active scene, of the current runtime: each runtime starts with
// an empty build list, no load in progress and the default loader. Files are turned into scenes
// by the loader, which the asset system installs as the default.
class SceneManager {
public:
    // Builds the scene from the file; returns false with a message on failure.
    using Loader = std::function<bool(const std::string& file, Scene& into, std::string& error)>;
    // Starts a build of the file a part at a time, for asynchronous loads.
    using StagedLoader = std::function<std::unique_ptr<SceneBuild>(const std::string& file)>;

    // The loaders of every runtime created from now on.
    static void SetDefaultLoader(Loader loader);
    static void SetDefaultStagedLoader(StagedLoader loader);
    // The current runtime's loaders and build list; no-ops without a runtime. A loader set alone
    // serves asynchronous loads too (in one part): it drops the staged loader.
    static void SetLoader(Loader loader);
    static void SetStagedLoader(StagedLoader loader);
    static void SetBuildList(std::vector<std::string> sceneFiles);
    static const std::vector<std::string>& buildList();
    static int sceneCountInBuildSettings();

    static Scene* GetActiveScene();
    static std::string activeSceneName();

    // Builds the scene at once and replaces the active scene with it: at once when no frame is
    // running, else at the end of the frame (after the deferred destroys), so the caller of a load
    // asked from a callback is never freed under its feet. False (with error) when the file fails
    // to load; the active scene and the pending destroys are then left as they were.
    static bool LoadScene(int index, std::string* error = nullptr);
    // Builds on later frames (after routines), one part per frame with the staged loader, so
    // progress climbs to 0.9 with the parts; the new scene replaces the active one at the end of
    // the first frame in which it is built and allowSceneActivation is true, and the operation is
    // done then (with an error if another scene change asked in that frame came after it).
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);
    // Drives pending asynchronous loads; called once per frame by the runtime's scene system.
    static void Tick();
    // The scene's name from its file name ("scenes/Farm.json" -> "Farm").
    static std::string SceneNameFromFile(const std::string& file);
};

} // namespace meadow
