#include "engine/assets/SceneFile.h"

#include "engine/assets/Assets.h"
#include "engine/assets/detail/AssetCache.h"
#include "engine/assets/detail/JsonFile.h"
#include "engine/assets/detail/JsonPrefetch.h"
#include "engine/assets/detail/ObjectBuilder.h"
#include "engine/assets/detail/ObjectCloner.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneBuild.h"
#include "engine/core/SceneManager.h"

#include <optional>

namespace meadow {

namespace {

// Every program that links the asset system loads scene files.
const bool g_loaderInstalled = [] {
    SceneManager::SetDefaultLoader(&SceneFile::Load);
    SceneManager::SetDefaultStagedLoader(&SceneFile::Stage);
    return true;
}();

// A scene file in parts: the document first (read or given), then one root object (with its
// subtree) per part, then the references. Built apart in a staging scene and
// checked whole, so a broken file adds nothing to the target scene.
class SceneFileBuild : public SceneBuild {
public:
    SceneFileBuild(std::string path, std::optional<std::string> text)
        : _path(std::move(path)), _text(std::move(text)), _staging("staging"), _context(""),
          _builder(_context, _staging) {
        _staging.BeginConstruction();
    }
    ~SceneFileBuild() override {
        if (_prefetching) {
            JsonPrefetch::End();
        }
    }

    bool done() const override { return _stage == Stage::Done; }
    float progress() const override {
        return _stepCount == 0 ? 0.f : static_cast<float>(_stepsDone) / static_cast<float>(_stepCount);
    }

    bool Step(std::string& error) override {
        bool ok = false;
        switch (_stage) {
        case Stage::Document:
            ok = ReadDocument(error);
            break;
        case Stage::Objects:
            ok = WithCache(error, [this](std::string& e) { return BuildPart(e); });
            break;
        case Stage::References:
            ok = WithCache(error, [this](std::string& e) { return _builder.Resolve(_roots, nullptr, e); });
            if (ok) {
                _stage = Stage::Done;
            }
            break;
        case Stage::Done:
            return true;
        case Stage::Failed:
            error = _context.file + ": the build failed before";
            return false;
        }
        if (!ok) {
            _stage = Stage::Failed;
            return false;
        }
        ++_stepsDone;
        return true;
    }

    void Finish(Scene& into) override {
        into.BeginConstruction();
        ObjectCloner::Clone(_roots, into, nullptr);
        into.EndConstruction();
    }

private:
    enum class Stage { Document, Objects, References, Done, Failed };

    // Without a runtime a file loads as long as it names no template or asset. Each part is a
    // load of its own, so nothing else loaded between frames shares its fate: a failed part takes
    // back what it brought into the cache, while what earlier parts loaded is whole and stays.
    template <class F> bool WithCache(std::string& error, F&& part) {
        AssetCache* cache = AssetCache::Current();
        std::optional<AssetCache::Operation> op;
        if (cache) {
            op.emplace(*cache);
        }
        if (!part(error)) {
            return false;
        }
        if (op) {
            op->Succeed();
        }
        return true;
    }

    bool ReadDocument(std::string& error) {
        if (_text) {
            _context.file = _path;
            if (!JsonFile::Parse(*_text, _path, _doc, error)) {
                return false;
            }
            _text.reset();
        } else {
            const std::string full = Assets::Path(_path);
            _context.file = SceneFile::DisplayName(full);
            if (!JsonFile::Read(full, _context.file, _doc, error)) {
                return false;
            }
        }
        const std::string& display = _context.file;
        if (!_doc.is_object()) {
            error = display + ": expected {\"objects\": [...]}, got " + JsonFile::Describe(_doc);
            return false;
        }
        if (std::string key = JsonFile::UnknownKey(_doc, {"objects"}); !key.empty()) {
            error = display + ": unknown key \"" + key + "\"";
            return false;
        }
        auto objects = _doc.find("objects");
        if (objects == _doc.end() || !objects->is_array()) {
            error = display + ": \"objects\": expected a list of objects";
            return false;
        }
        _objects = &*objects;
        // The templates and data assets it names are parsed on other threads while it is built.
        JsonPrefetch::Begin(*_objects, Assets::Root());
        _prefetching = true;
        _stepCount = 2 + _objects->size();
        _stage = _objects->empty() ? Stage::References : Stage::Objects;
        return true;
    }

    bool BuildPart(std::string& error) {
        GameObject* root = _builder.Build((*_objects)[_next++], nullptr, "", error);
        if (!root) {
            return false;
        }
        _roots.push_back(root);
        if (_next == _objects->size()) {
            _stage = Stage::References;
        }
        return true;
    }

    std::string _path;
    std::optional<std::string> _text;
    nlohmann::json _doc;
    const nlohmann::json* _objects = nullptr;
    Scene _staging;
    LoadContext _context;
    ObjectBuilder _builder;
    std::vector<GameObject*> _roots;
    Stage _stage = Stage::Document;
    size_t _next = 0;
    size_t _stepCount = 0;
    size_t _stepsDone = 0;
    bool _prefetching = false;
};

// All parts in one cache load: a failure takes back what every part brought in.
bool BuildWhole(SceneFileBuild& build, Scene& into, std::string& error) {
    {
        AssetCache* cache = AssetCache::Current();
        std::optional<AssetCache::Operation> op;
        if (cache) {
            op.emplace(*cache);
        }
        while (!build.done()) {
            if (!build.Step(error)) {
                return false;
            }
        }
        if (op) {
            op->Succeed();
        }
    }
    build.Finish(into);
    return true;
}

} // namespace

bool SceneFile::Load(const std::string& path, Scene& into, std::string& error) {
    (void)g_loaderInstalled;
    SceneFileBuild build(path, std::nullopt);
    return BuildWhole(build, into, error);
}

bool SceneFile::LoadText(const std::string& text, const std::string& fileName, Scene& into, std::string& error) {
    SceneFileBuild build(fileName, text);
    return BuildWhole(build, into, error);
}

std::unique_ptr<SceneBuild> SceneFile::Stage(const std::string& path) {
    (void)g_loaderInstalled;
    return std::make_unique<SceneFileBuild>(path, std::nullopt);
}

std::string SceneFile::DisplayName(const std::string& path) {
    const std::string root = Assets::Root() + "/";
    if (path.rfind(root, 0) == 0) {
        return "assets/" + path.substr(root.size());
    }
    return path;
}

} // namespace meadow
