/*
 * Finds the assets folder, reads settings.json from it with a check on each field used here, and
 * picks the services a run talks to. LoadSettings reports the first problem with the file's path
 * and the field, and returns false.
 */
#include "app/Settings.h"

#include "engine/services/Services.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

namespace meadow::app {

std::string AssetsRoot() {
    // An empty variable counts as unset and falls back to the folder compiled in.
    if (const char* env = std::getenv("MEADOW_ASSETS"); env && *env) {
        return env;
    }
    return MEADOW_ASSETS_DIR;
}

std::string SettingsPath() {
    return AssetsRoot() + "/settings.json";
}

bool LoadSettings(Settings& settings, std::string& error) {
    const std::string path = SettingsPath();
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = path + ": not a JSON object";
        return false;
    }
    auto scenes = doc.find("scenes");
    if (scenes == doc.end() || !scenes->is_array() || scenes->empty()) {
        error = path + ": field \"scenes\": expected a non-empty list of scene files";
        return false;
    }
    // From here on settings is filled as the checks go, so after a false return it may hold part
    // of the list.
    settings.scenes.clear();
    for (size_t i = 0; i < scenes->size(); ++i) {
        const auto& s = (*scenes)[i];
        if (!s.is_string()) {
            error = path + ": field \"scenes[" + std::to_string(i) + "]\": expected a file name";
            return false;
        }
        settings.scenes.push_back(s.get<std::string>());
    }
    // Optional: when absent, the value already in settings stays. Zero must be refused because the
    // headless loop divides by it; 0.1 passes and 0.2 does not.
    if (auto ft = doc.find("headlessFrameTime"); ft != doc.end()) {
        if (!ft->is_number() || ft->get<float>() <= 0.f || ft->get<float>() > 0.1f) {
            error = path + ": field \"headlessFrameTime\": expected seconds in (0, 0.1]";
            return false;
        }
        settings.headlessFrameTime = ft->get<float>();
    }
    return true;
}

void ConfigureServices(const Options& options, const std::string& dataDir) {
    if (options.noTelemetry) {
        Services::UseNull();
    } else {
        Services::UseLocal(dataDir);
    }
}

} // namespace meadow::app
