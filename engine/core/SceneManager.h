#pragma once

#include "engine/core/Routine.h"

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
    std::unique_ptr<Scene> _loaded;
};

// The build list of scenes and the active scene. Files are turned into scenes by a loader that
// the asset system installs.
class SceneManager {
public:
    // Builds the scene from the file; returns false with a message on failure.
    using Loader = std::function<bool(const std::string& file, Scene& into, std::string& error)>;

    static void SetLoader(Loader loader);
    static void SetBuildList(std::vector<std::string> sceneFiles);
    static const std::vector<std::string>& buildList();
    static int sceneCountInBuildSettings();

    static Scene* GetActiveScene();
    static std::string activeSceneName();

    // Loads at once, replacing the active scene. False (with error) when the file fails to load;
    // the active scene is then left as it was.
    static bool LoadScene(int index, std::string* error = nullptr);
    // Loads on a later frame; the new scene replaces the active one once allowSceneActivation is true.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);
    // Drives pending asynchronous loads; called once per frame by the runtime's scene system.
    static void Tick();
    // The scene's name from its file name ("scenes/Farm.json" -> "Farm").
    static std::string SceneNameFromFile(const std::string& file);
};

} // namespace meadow
