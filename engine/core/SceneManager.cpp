#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace meadow {

namespace {
struct State {
    SceneManager::Loader loader;
    std::vector<std::string> buildList;
    std::vector<std::shared_ptr<AsyncOperation>> pending;
};
State& S() {
    static State s;
    return s;
}

// Drives the asynchronous loads once per frame, after routines, so a routine that allowed
// activation sees the new scene on the next frame.
class SceneLoadSystem : public ISystem {
public:
    void AfterRoutines(float) override { SceneManager::Tick(); }
};

bool Build(int index, std::unique_ptr<Scene>& out, std::string& error) {
    auto& s = S();
    if (index < 0 || index >= static_cast<int>(s.buildList.size())) {
        error = "scene index " + std::to_string(index) + " is not in the build list";
        return false;
    }
    if (!s.loader) {
        error = "no scene loader is installed";
        return false;
    }
    const std::string& file = s.buildList[index];
    auto scene = std::make_unique<Scene>(SceneManager::SceneNameFromFile(file), index);
    // Nothing wakes before activation: the construction stays open until then.
    scene->BeginConstruction();
    if (!s.loader(file, *scene, error)) {
        // Nothing of a half-built scene was woken; it is freed without callbacks.
        if (Runtime* rt = Runtime::Current()) {
            for (GameObject* root : std::vector<GameObject*>(scene->rootObjects())) {
                rt->RequestDestroy(root);
            }
            rt->FlushDestroys();
        }
        return false;
    }
    out = std::move(scene);
    return true;
}
} // namespace

void SceneManager::SetLoader(Loader loader) {
    S().loader = std::move(loader);
}
void SceneManager::SetBuildList(std::vector<std::string> sceneFiles) {
    S().buildList = std::move(sceneFiles);
}
const std::vector<std::string>& SceneManager::buildList() {
    return S().buildList;
}
int SceneManager::sceneCountInBuildSettings() {
    return static_cast<int>(S().buildList.size());
}

Scene* SceneManager::GetActiveScene() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->activeScene() : nullptr;
}

std::string SceneManager::activeSceneName() {
    Scene* s = GetActiveScene();
    return s ? s->name() : std::string();
}

std::string SceneManager::SceneNameFromFile(const std::string& file) {
    size_t slash = file.find_last_of('/');
    std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    size_t dot = base.find_last_of('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

bool SceneManager::LoadScene(int index, std::string* error) {
    Runtime* rt = Runtime::Current();
    if (!rt) {
        return false;
    }
    std::unique_ptr<Scene> scene;
    std::string message;
    if (!Build(index, scene, message)) {
        Log::Error("Loading scene failed: " + message);
        if (error) {
            *error = message;
        }
        return false;
    }
    Scene* raw = scene.get();
    rt->SetActiveScene(std::move(scene));
    raw->EndConstruction();
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
    auto op = std::make_shared<AsyncOperation>();
    op->_index = index;
    S().pending.push_back(op);
    if (Runtime* rt = Runtime::Current()) {
        rt->GetOrAddSystem<SceneLoadSystem>();
    }
    return op;
}

void SceneManager::Tick() {
    auto& pending = S().pending;
    for (size_t i = 0; i < pending.size();) {
        auto op = pending[i];
        if (!op->_loaded && op->_error.empty()) {
            std::unique_ptr<Scene> scene;
            if (Build(op->_index, scene, op->_error)) {
                op->_loaded = std::move(scene);
                op->_progress = 0.9f;
            } else {
                Log::Error("Loading scene failed: " + op->_error);
                op->_done = true;
                op->_progress = 1.f;
                pending.erase(pending.begin() + static_cast<long>(i));
                continue;
            }
        }
        if (op->_loaded && op->allowSceneActivation) {
            if (Runtime* rt = Runtime::Current()) {
                Scene* raw = op->_loaded.get();
                rt->SetActiveScene(std::move(op->_loaded));
                raw->EndConstruction();
            }
            op->_progress = 1.f;
            op->_done = true;
            pending.erase(pending.begin() + static_cast<long>(i));
            continue;
        }
        ++i;
    }
}

} // namespace meadow
