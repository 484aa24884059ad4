/*
 * Prepares asset loading at start-up: it picks the root, installs the scene loaders and passes the
 * scene list from settings.json to SceneManager. The root comes first because the settings path is
 * resolved against it. A missing file or "scenes" array leaves the build list untouched, and an
 * unreadable file is logged.
 */
#include "engine/assets/AssetSystem.h"

#include "engine/assets/Assets.h"
#include "engine/assets/SceneFile.h"
#include "engine/assets/detail/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

#include <filesystem>

namespace meadow {

void AssetSystem::Install(const std::string& root) {
    if (!root.empty() && root != Assets::Root()) {
        Assets::SetRoot(root);
        Assets::Clear();
    }
    SceneManager::SetDefaultLoader(&SceneFile::Load);
    SceneManager::SetLoader(&SceneFile::Load);
    SceneManager::SetDefaultStagedLoader(&SceneFile::Stage);
    SceneManager::SetStagedLoader(&SceneFile::Stage);
    const std::string path = Assets::Path("settings.json");
    if (!std::filesystem::exists(path)) {
        return;
    }
    nlohmann::json doc;
    std::string error;
    if (!JsonFile::Read(path, SceneFile::DisplayName(path), doc, error)) {
        Log::Error(error);
        return;
    }
    auto scenes = doc.find("scenes");
    if (scenes == doc.end() || !scenes->is_array()) {
        return;
    }
    std::vector<std::string> list;
    // Entries that are not strings are skipped, which moves later scenes up in the list.
    for (const auto& s : *scenes) {
        if (s.is_string()) {
            list.push_back(s.get<std::string>());
        }
    }
    SceneManager::SetBuildList(std::move(list));
}

} // namespace meadow
