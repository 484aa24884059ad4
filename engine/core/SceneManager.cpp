/*
 * Forwards static scene calls to the current runtime's SceneLoads and active scene, and drives
 * asynchronous loads. LoadScene builds and hands over the scene in one call. LoadSceneAsync only
 * queues an operation and makes sure the system that calls Tick exists; Tick then builds each
 * queued operation, holds the result in it until activation is allowed, and passes it to
 * SetActiveScene, whose callback marks the operation done.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoads.h"

namespace meadow {

namespace {
// Drives the asynchronous loads once per frame, after routines; a load that is allowed to
// activate replaces the active scene at the end of that frame.
class SceneLoadSystem : public ISystem {
public:
    void AfterRoutines(float) override { SceneManager::Tick(); }
    const char* profileName() const override { return "scene loads"; }
};

// Null when no runtime is current; the setters then do nothing and the getters return empty
// values.
SceneLoads* Loads() {
    Runtime* rt = Runtime::Current();
    return rt ? &rt->sceneLoads() : nullptr;
}

const std::vector<std::string>& NoScenes() {
    static const std::vector<std::string> none;
    return none;
}
} // namespace

void SceneManager::SetDefaultLoader(Loader loader) {
    SceneLoads::SetDefaultLoader(std::move(loader));
}
void SceneManager::SetDefaultStagedLoader(StagedLoader loader) {
    SceneLoads::SetDefaultStagedLoader(std::move(loader));
}
void SceneManager::SetLoader(Loader loader) {
    if (SceneLoads* loads = Loads()) {
        loads->loader = std::move(loader);
        loads->stagedLoader = nullptr;
    }
}
// To use both kinds of loader, call this after SetLoader, which clears the staged one.
void SceneManager::SetStagedLoader(StagedLoader loader) {
    if (SceneLoads* loads = Loads()) {
        loads->stagedLoader = std::move(loader);
    }
}
void SceneManager::SetBuildList(std::vector<std::string> sceneFiles) {
    if (SceneLoads* loads = Loads()) {
        loads->buildList = std::move(sceneFiles);
    }
}
const std::vector<std::string>& SceneManager::buildList() {
    SceneLoads* loads = Loads();
    return loads ? loads->buildList : NoScenes();
}
int SceneManager::sceneCountInBuildSettings() {
    return static_cast<int>(buildList().size());
}

Scene* SceneManager::GetActiveScene() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->activeScene() : nullptr;
}

std::string SceneManager::activeSceneName() {
    Scene* s = GetActiveScene();
    return s ? s->name() : std::string();
}

// Cuts the directory first, so a dot in a folder name does not count, then the last extension:
// "a.b/Farm" gives "Farm" and "scenes/Farm.v2.json" gives "Farm.v2".
std::string SceneManager::SceneNameFromFile(const std::string& file) {
    size_t slash = file.find_last_of('/');
    std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    size_t dot = base.find_last_of('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

bool SceneManager::LoadScene(int index, std::string* error) {
    Runtime* rt = Runtime::Current();
    std::unique_ptr<Scene> scene;
    // Stands only when there is no runtime, as Build is then not reached; otherwise Build
    // overwrites it on failure.
    std::string message = "no runtime is running";
    if (!rt || !rt->sceneLoads().Build(index, scene, message)) {
        Log::Error("Loading scene failed: " + message);
        if (error) {
            *error = message;
        }
        return false;
    }
    rt->SetActiveScene(std::move(scene));
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
    auto op = std::make_shared<AsyncOperation>();
    op->_index = index;
    if (SceneLoads* loads = Loads()) {
        loads->pending.push_back(op);
        Runtime::Current()->GetOrAddSystem<SceneLoadSystem>();
    } else {
        // With nothing to drive it, the operation comes back already finished, so code waiting on
        // isDone does not wait forever.
        op->_error = "no runtime is running";
        op->_done = true;
        op->_progress = 1.f;
    }
    return op;
}

void SceneManager::Tick() {
    SceneLoads* loads = Loads();
    if (!loads) {
        return;
    }
    auto& pending = loads->pending;
    for (size_t i = 0; i < pending.size();) {
        // A copy of the shared pointer keeps the operation alive after it is erased from the list,
        // even if the caller has dropped its own.
        auto op = pending[i];
        // Skips building once the scene is ready and only waits for activation.
        if (!op->_loaded && op->_error.empty()) {
            std::unique_ptr<Scene> scene;
            if (loads->BuildStep(op->_index, op->_build, scene, op->_error)) {
                if (scene) {
                    op->_loaded = std::move(scene);
                    op->_progress = 0.9f;
                } else {
                    // Building takes up the first 0.9 of the range: a build half done shows 0.45.
                    op->_progress = 0.9f * op->_build->progress();
                }
            } else {
                Log::Error("Loading scene failed: " + op->_error);
                op->_done = true;
                op->_progress = 1.f;
                pending.erase(pending.begin() + static_cast<long>(i));
                // Erasing moves the next operation into slot i, so i must not advance.
                continue;
            }
        }
        if (op->_loaded && op->allowSceneActivation) {
            // The callback holds only a weak reference: if nobody keeps the operation by then, the
            // outcome is simply not recorded.
            std::weak_ptr<AsyncOperation> weak = op;
            Runtime::Current()->SetActiveScene(std::move(op->_loaded), [weak](bool activated) {
                if (auto done = weak.lock()) {
                    if (!activated) {
                        done->_error = "replaced by a later scene change";
                    }
                    done->_progress = 1.f;
                    done->_done = true;
                }
            });
            pending.erase(pending.begin() + static_cast<long>(i));
            continue;
        }
        ++i;
    }
}

} // namespace meadow
