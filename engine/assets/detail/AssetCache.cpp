/*
 * Loads templates and data assets from JSON on first use and keeps them by name for the current
 * runtime. The static loaders find the cache and hand over to the FindOrRead methods, which return
 * an existing entry or read the file inside an Operation. Reading fields can call back into the
 * loaders, so operations nest and share the lists of new names. When the outermost one ends, End
 * either drops what is on those lists or calls OnLoaded on the finished assets.
 */
#include "engine/assets/detail/AssetCache.h"

#include "engine/assets/Assets.h"
#include "engine/assets/SceneFile.h"
#include "engine/assets/detail/FieldReader.h"
#include "engine/assets/detail/JsonFile.h"
#include "engine/assets/detail/ObjectBuilder.h"
#include "engine/assets/detail/TypeNames.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/DataAsset.h"
#include "engine/core/RuntimeLocal.h"

namespace meadow {

AssetCache* AssetCache::Current() {
    return RuntimeLocal<AssetCache>();
}

void AssetCache::End(bool ok) {
    // Failure sticks: once a nested load fails, the outermost one is rolled back even if it calls
    // Succeed itself.
    _failed = _failed || !ok;
    if (--_depth > 0) {
        return;
    }
    if (_failed) {
        for (const auto& name : _newTemplates) {
            auto it = _templates.find(name);
            if (it != _templates.end()) {
                // Handles elsewhere may share this entry, so it is marked before its scene goes;
                // IsValid then turns false for them instead of exposing a destroyed prototype.
                it->second->state = TemplateEntry::State::Failed;
                it->second->prototype = nullptr;
                it->second->scene.reset();
                _templates.erase(it);
            }
        }
        for (const auto& name : _newAssets) {
            _assets.erase(name);
        }
    }
    std::vector<DataAsset*> completed;
    // The lists are emptied before any OnLoaded runs, so a load started from there begins with its
    // own bookkeeping and cannot disturb this loop. After a failure the pointers are dropped
    // unread, as their assets are already erased.
    completed.swap(_completedAssets);
    bool failed = _failed;
    _failed = false;
    _newTemplates.clear();
    _newAssets.clear();
    if (!failed) {
        for (DataAsset* asset : completed) {
            asset->OnLoaded();
        }
    }
}

namespace {
// Reads assets/<folder><name>.json, which must hold one JSON object; display is the name the
// messages use for the file.
bool ReadObjectFile(const std::string& folder, const std::string& name, const char* kind, nlohmann::json& doc,
                    std::string& display, std::string& error) {
    const std::string path = Assets::Path(folder + name + ".json");
    display = SceneFile::DisplayName(path);
    if (name.empty()) {
        error = std::string(kind) + " reference needs a name";
        return false;
    }
    if (!JsonFile::Read(path, display, doc, error)) {
        return false;
    }
    if (!doc.is_object()) {
        error = display + ": expected an object, got " + JsonFile::Describe(doc);
        return false;
    }
    return true;
}

} // namespace

std::shared_ptr<TemplateEntry> AssetCache::LoadTemplate(const std::string& name, std::string& error) {
    AssetCache* cache = Current();
    if (!cache) {
        error = NO_RUNTIME;
        return nullptr;
    }
    return cache->FindOrReadTemplate(name, error);
}

DataAsset* AssetCache::LoadAsset(const std::string& name, std::string& error) {
    AssetCache* cache = Current();
    if (!cache) {
        error = NO_RUNTIME;
        return nullptr;
    }
    return cache->FindOrReadAsset(name, error);
}

std::shared_ptr<TemplateEntry> AssetCache::FindOrReadTemplate(const std::string& name, std::string& error) {
    // The entry may still be Loading, when a template names itself, or Failed, until the outermost
    // load ends and erases it.
    if (auto it = _templates.find(name); it != _templates.end()) {
        return it->second;
    }
    // Declared before the builder so that it is destroyed after it: ending the operation may
    // destroy the scene the builder works in.
    Operation op(*this);
    std::string display;
    nlohmann::json doc;
    if (!ReadObjectFile("templates/", name, "a template", doc, display, error)) {
        return nullptr;
    }
    auto entry = std::make_shared<TemplateEntry>();
    entry->name = name;
    entry->scene = std::make_unique<Scene>("template:" + name);
    // Construction is not ended here, which keeps the prototype's components from waking.
    entry->scene->BeginConstruction();
    // Registered before the build, so a reference to itself inside the file finds this entry
    // instead of reading the file again without end.
    _templates[name] = entry;
    _newTemplates.push_back(name);

    LoadContext context(display);
    ObjectBuilder builder(context, *entry->scene);
    GameObject* root = builder.Build(doc, nullptr, "", error);
    if (!root || !builder.Resolve({}, root, error)) {
        entry->state = TemplateEntry::State::Failed;
        return nullptr;
    }
    entry->prototype = root;
    entry->state = TemplateEntry::State::Ready;
    op.Succeed();
    return entry;
}

DataAsset* AssetCache::FindOrReadAsset(const std::string& name, std::string& error) {
    if (auto it = _assets.find(name); it != _assets.end()) {
        return it->second.get();
    }
    Operation op(*this);
    std::string display;
    nlohmann::json doc;
    if (!ReadObjectFile("data/", name, "an asset", doc, display, error)) {
        return nullptr;
    }
    if (std::string key = JsonFile::UnknownKey(doc, {"type", "fields"}); !key.empty()) {
        error = display + ": unknown key \"" + key + "\"";
        return nullptr;
    }
    auto type = doc.find("type");
    if (type == doc.end() || !type->is_string()) {
        error = display + ": \"type\": expected the name of a data asset type";
        return nullptr;
    }
    const std::string typeName = type->get<std::string>();
    std::unique_ptr<Object> object = ComponentRegistry::Create(typeName);
    // The cast gives null both for an unregistered type and for a registered one that is not a
    // data asset; object tells the two apart in the message.
    auto* asset = dynamic_cast<DataAsset*>(object.get());
    if (!asset) {
        error =
            display + ": " +
            (object ? "\"" + typeName + "\" is not a data asset type" : "unknown data asset type \"" + typeName + "\"");
        return nullptr;
    }
    object.release();
    asset->SetName(name);
    // In the cache before its fields are read, so assets may refer to each other.
    _assets[name].reset(asset);
    _newAssets.push_back(name);

    if (auto fields = doc.find("fields"); fields != doc.end()) {
        LoadContext context(display, false);
        const std::string prefix = display + ": asset " + typeName;
        if (!FieldReader::ReadFields([asset](FieldVisitor& f) { asset->Fields(f); }, *fields, prefix, "", context,
                                     error) ||
            !FieldReader::RunChecks(context, error)) {
            return nullptr;
        }
    }
    // Added only once its fields are read, so an asset loaded by those fields is already in the
    // list and gets OnLoaded first.
    _completedAssets.push_back(asset);
    op.Succeed();
    return asset;
}

void AssetCache::Clear() {
    // Prototypes first: their components may point at data assets.
    for (auto& [name, entry] : _templates) {
        // Outstanding handles keep the entry alive but not its scene, so they must see it as no
        // longer Ready.
        entry->state = TemplateEntry::State::Failed;
        entry->prototype = nullptr;
        entry->scene.reset();
    }
    _templates.clear();
    _assets.clear();
}

} // namespace meadow
