#include "engine/assets/SceneFile.h"

#include "engine/assets/Assets.h"
#include "engine/assets/detail/AssetCache.h"
#include "engine/assets/detail/JsonFile.h"
#include "engine/assets/detail/ObjectBuilder.h"
#include "engine/assets/detail/ObjectCloner.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

#include <optional>

namespace meadow {

namespace {

// Every program that links the asset system loads scene files.
const bool g_loaderInstalled = [] {
    SceneManager::SetDefaultLoader(&SceneFile::Load);
    return true;
}();

bool LoadDocument(const nlohmann::json& doc, const std::string& display, Scene& into, std::string& error) {
    // Built apart and checked whole first, so a broken file adds nothing to the target scene.
    Scene staging("staging");
    staging.BeginConstruction();
    std::vector<GameObject*> roots;
    {
        // Without a runtime a file loads as long as it names no template or asset.
        AssetCache* cache = AssetCache::Current();
        std::optional<AssetCache::Operation> op;
        if (cache) {
            op.emplace(*cache);
        }
        if (!doc.is_object()) {
            error = display + ": expected {\"objects\": [...]}, got " + JsonFile::Describe(doc);
            return false;
        }
        if (std::string key = JsonFile::UnknownKey(doc, {"objects"}); !key.empty()) {
            error = display + ": unknown key \"" + key + "\"";
            return false;
        }
        auto objects = doc.find("objects");
        if (objects == doc.end() || !objects->is_array()) {
            error = display + ": \"objects\": expected a list of objects";
            return false;
        }
        LoadContext context(display);
        ObjectBuilder builder(context, staging);
        for (const auto& node : *objects) {
            GameObject* root = builder.Build(node, nullptr, "", error);
            if (!root) {
                return false;
            }
            roots.push_back(root);
        }
        if (!builder.Resolve(roots, nullptr, error)) {
            return false;
        }
        if (op) {
            op->Succeed();
        }
    }
    into.BeginConstruction();
    ObjectCloner::Clone(roots, into, nullptr);
    into.EndConstruction();
    return true;
}

} // namespace

bool SceneFile::Load(const std::string& path, Scene& into, std::string& error) {
    (void)g_loaderInstalled;
    const std::string full = Assets::Path(path);
    const std::string display = DisplayName(full);
    nlohmann::json doc;
    if (!JsonFile::Read(full, display, doc, error)) {
        return false;
    }
    return LoadDocument(doc, display, into, error);
}

bool SceneFile::LoadText(const std::string& text, const std::string& fileName, Scene& into, std::string& error) {
    nlohmann::json doc;
    if (!JsonFile::Parse(text, fileName, doc, error)) {
        return false;
    }
    return LoadDocument(doc, fileName, into, error);
}

std::string SceneFile::DisplayName(const std::string& path) {
    const std::string root = Assets::Root() + "/";
    if (path.rfind(root, 0) == 0) {
        return "assets/" + path.substr(root.size());
    }
    return path;
}

} // namespace meadow
