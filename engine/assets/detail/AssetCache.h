#pragma once

#include "engine/assets/Template.h"
#include "engine/assets/detail/TemplateEntry.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace meadow {

class DataAsset;

// The per-run cache of templates and data assets. A load that fails takes back out everything it
// brought in, so a broken file leaves no half-read template or asset behind.
class AssetCache {
public:
    static AssetCache& Instance();

    // The template, loaded on first use. While its own file is being read the entry is still
    // Loading: a template may refer to itself, but may not contain an instance of itself.
    std::shared_ptr<TemplateEntry> LoadTemplate(const std::string& name, std::string& error);
    DataAsset* LoadAsset(const std::string& name, std::string& error);
    static Template Handle(std::shared_ptr<TemplateEntry> entry) { return Template(std::move(entry)); }

    void Clear();

    // Brackets one top-level load (nested loads join it). Failing drops what it loaded; succeeding
    // calls OnLoaded on the data assets it loaded, dependencies first.
    class Operation {
    public:
        Operation();
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;
        void Succeed() { _ok = true; }

    private:
        bool _ok = false;
    };

private:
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
