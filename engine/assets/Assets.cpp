/*
 * Resolves the assets folder, fetches data assets and templates through AssetCache, and keeps the
 * layer names read from settings.json. Paths are built from Root() on each call, so a new root
 * takes effect at once for later lookups. The override and the layer names live in one static
 * state shared by the process, while loaded assets belong to the current cache.
 */
#include "engine/assets/Assets.h"

#include "engine/assets/detail/AssetCache.h"
#include "engine/assets/detail/JsonFile.h"
#include "engine/assets/detail/TypeNames.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <filesystem>

namespace meadow {

namespace {
struct RootState {
    std::string overrideRoot;
    std::string layersRoot; // the root the cached layer names were read from
    bool layersRead = false;
    std::vector<std::string> layers;
};
RootState& R() {
    // Created on first use, so it is ready even when called while other files' statics are being
    // initialised.
    static RootState r;
    return r;
}

void Report(const std::string& message, std::string* error) {
    if (error) {
        *error = message;
    } else {
        Log::Error(message);
    }
}
} // namespace

std::string Assets::Root() {
    if (!R().overrideRoot.empty()) {
        return R().overrideRoot;
    }
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("MEADOW_ASSETS"); env && *env) {
        return env;
    }
#ifdef MEADOW_ASSETS_DIR
    std::error_code ec;
    // The error_code overload reports a failed check as false instead of throwing.
    if (std::filesystem::is_directory(MEADOW_ASSETS_DIR, ec)) {
        return MEADOW_ASSETS_DIR;
    }
#endif
    return "assets";
}

void Assets::SetRoot(const std::string& root) {
    std::string trimmed = root;
    // Path adds its own "/", so "data//" is stored as "data"; the size test keeps a lone "/" from
    // becoming empty, which would mean no override.
    while (trimmed.size() > 1 && trimmed.back() == '/') {
        trimmed.pop_back();
    }
    R().overrideRoot = trimmed;
}

std::string Assets::Path(const std::string& relative) {
    if (!relative.empty() && relative.front() == '/') {
        return relative;
    }
    return Root() + "/" + relative;
}

DataAsset* Assets::Get(const std::string& name, std::string* error) {
    std::string message;
    DataAsset* asset = AssetCache::LoadAsset(name, message);
    if (!asset) {
        Report(message, error);
    }
    return asset;
}

Template Assets::GetTemplate(const std::string& name, std::string* error) {
    std::string message;
    auto entry = AssetCache::LoadTemplate(name, message);
    if (!entry) {
        Report(message, error);
        return Template();
    }
    return AssetCache::Handle(entry);
}

void Assets::Clear() {
    if (AssetCache* cache = AssetCache::Current()) {
        cache->Clear();
    }
    // Makes the next LayerNames call read settings.json again, even under the same root.
    R().layersRead = false;
}

const std::vector<std::string>& Assets::LayerNames() {
    RootState& r = R();
    const std::string root = Root();
    // The root is compared too, because SetRoot or the environment can change it without a Clear.
    // The returned reference sees its contents replaced on such a reload.
    if (r.layersRead && r.layersRoot == root) {
        return r.layers;
    }
    // Marked before reading, so a missing or broken file is not tried and logged again on each
    // call.
    r.layersRead = true;
    r.layersRoot = root;
    r.layers = {"Default"};
    nlohmann::json doc;
    std::string error;
    const std::string path = Path("settings.json");
    if (!std::filesystem::exists(path) || !JsonFile::Read(path, path, doc, error)) {
        if (!error.empty()) {
            Log::Warning(error);
        }
        return r.layers;
    }
    auto physics = doc.find("physics");
    if (physics == doc.end() || !physics->is_object()) {
        return r.layers;
    }
    auto layers = physics->find("layers");
    if (layers == physics->end() || !layers->is_array()) {
        return r.layers;
    }
    std::vector<std::string> names;
    for (const auto& n : *layers) {
        // A non-string entry keeps its place as an empty name, since the index is the layer: in
        // ["Default", 7, "Ground"], Ground stays 2.
        names.push_back(n.is_string() ? n.get<std::string>() : std::string());
    }
    if (!names.empty()) {
        r.layers = std::move(names);
    }
    return r.layers;
}

int Assets::LayerFromName(const std::string& name) {
    const auto& names = LayerNames();
    for (size_t i = 0; i < names.size(); ++i) {
        // The empty name is refused, or it would match those placeholders.
        if (!name.empty() && names[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Assets::ReportWrongType(const std::string& name, const DataAsset& asset, const std::type_info& wanted,
                             std::string* error) {
    Report("asset \"" + name + "\" is a " + TypeNames::Of(typeid(asset)) + ", not a " + TypeNames::Of(wanted), error);
}

} // namespace meadow
