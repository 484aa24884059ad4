#pragma once

#include "engine/assets/Template.h"
#include "engine/assets/detail/TemplateEntry.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace meadow {

class DataAsset;

// The cache of templates and data assets of one runtime: a new runtime starts with none, so values
// computed at run time and stored on a data asset never reach the next one. A load that fails takes
// back out everything it brought in, so a broken file leaves no half-read template or asset behind.
class AssetCache {
public:
    AssetCache() = default;
    ~AssetCache() { Clear(); }
    AssetCache(const AssetCache&) = delete;
    AssetCache& operator=(const AssetCache&) = delete;

    // The current runtime's cache; null when no runtime is current.
    static AssetCache* Current();
    static constexpr const char* NO_RUNTIME = "assets load into a runtime, and none is current";

    // The template, loaded into the current runtime's cache on first use. While its own file is
    // being read the entry is still Loading: a template may refer to itself, but may not contain an
    // instance of itself.
    static std::shared_ptr<TemplateEntry> LoadTemplate(const std::string& name, std::string& error);
    static DataAsset* LoadAsset(const std::string& name, std::string& error);
    static Template Handle(std::shared_ptr<TemplateEntry> entry) { return Template(std::move(entry)); }

    void Clear();

    // Brackets one top-level load of this cache (nested loads join it). Failing drops what it
    // loaded; succeeding calls OnLoaded on the data assets it loaded, dependencies first.
    class Operation {
    public:
        explicit Operation(AssetCache& cache) : _cache(cache) { _cache.Begin(); }
        ~Operation() { _cache.End(_ok); }
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;
        void Succeed() { _ok = true; }

    private:
        AssetCache& _cache;
        bool _ok = false;
    };

private:
    std::shared_ptr<TemplateEntry> FindOrReadTemplate(const std::string& name, std::string& error);
    DataAsset* FindOrReadAsset(const std::string& name, std::string& error);
    void Begin() { ++_depth; }
    void End(bool ok);

    std::map<std::string, std::shared_ptr<TemplateEntry>> _templates;
    std::map<std::string, std::unique_ptr<DataAsset>> _assets;
    int _depth = 0;
    bool _failed = false;
    std::vector<std::string> _newTemplates;
    std::vector<std::string> _newAssets;
    std::vector<DataAsset*> _completedAssets;
};

} // namespace meadow
