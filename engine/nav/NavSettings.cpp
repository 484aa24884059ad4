/*
 * Reads the navigation layer lists from the settings JSON, turns layer names into bit masks
 * through the physics settings, and holds one process-wide current copy. LoadFile reads the text
 * and hands it to Parse, which fills a local object and assigns it only when every check has
 * passed. Current loads lazily into the slot that SetCurrent replaces.
 */
#include "engine/nav/NavSettings.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsSettings.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace meadow {

namespace {

std::unique_ptr<NavSettings>& Slot() {
    static std::unique_ptr<NavSettings> current;
    return current;
}

// A missing key succeeds and leaves names and mask at the caller's defaults, while an empty list
// clears both. Layers 0 and 3 give mask 9. A failure midway leaves the outputs partly filled, so
// the caller must discard them.
bool ReadLayers(const nlohmann::json& section, const char* key, const PhysicsSettings& physics,
                std::vector<std::string>& names, uint32_t& mask, std::string& error) {
    auto it = section.find(key);
    if (it == section.end()) {
        return true;
    }
    const std::string field = std::string("navigation.") + key;
    if (!it->is_array()) {
        error = field + ": expected a list of layer names";
        return false;
    }
    names.clear();
    mask = 0;
    for (size_t i = 0; i < it->size(); ++i) {
        const auto& name = (*it)[i];
        const std::string where = field + "[" + std::to_string(i) + "]";
        if (!name.is_string()) {
            error = where + ": expected a layer name";
            return false;
        }
        int layer = physics.NameToLayer(name.get<std::string>());
        if (layer < 0) {
            error = where + ": unknown layer \"" + name.get<std::string>() + "\" (not in physics.layers)";
            return false;
        }
        names.push_back(name.get<std::string>());
        mask |= 1u << layer;
    }
    return true;
}

} // namespace

bool NavSettings::Parse(const std::string& settingsJson, const PhysicsSettings& physics, std::string& error) {
    // With exceptions turned off, malformed text yields a discarded value, which the next check
    // catches.
    nlohmann::json doc = nlohmann::json::parse(settingsJson, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "settings: not a JSON object";
        return false;
    }
    NavSettings s;
    auto section = doc.find("navigation");
    if (section == doc.end()) {
        *this = s;
        return true;
    }
    if (!section->is_object()) {
        error = "navigation: expected an object";
        return false;
    }
    // Unknown keys are errors, so a misspelt list name is reported instead of silently leaving the
    // defaults in place.
    for (const auto& [key, value] : section->items()) {
        if (key != "walkable" && key != "obstacles") {
            error = "navigation." + key + ": unknown field (expected \"walkable\" or \"obstacles\")";
            return false;
        }
    }
    if (!ReadLayers(*section, "walkable", physics, s.walkableLayers, s.walkableMask, error) ||
        !ReadLayers(*section, "obstacles", physics, s.obstacleLayers, s.obstacleMask, error)) {
        return false;
    }
    // Runs after both lists are read, because it tests each obstacle layer against the finished
    // walkable mask.
    for (size_t i = 0; i < s.obstacleLayers.size(); ++i) {
        if (s.IsWalkable(physics.NameToLayer(s.obstacleLayers[i]))) {
            error = "navigation.obstacles[" + std::to_string(i) + "]: \"" + s.obstacleLayers[i] +
                    "\" is also listed in navigation.walkable";
            return false;
        }
    }
    *this = s;
    return true;
}

bool NavSettings::LoadFile(const std::string& path, const PhysicsSettings& physics, std::string& error) {
    std::string text;
    if (!PhysicsSettings::ReadFileText(path, text, error)) {
        return false;
    }
    if (!Parse(text, physics, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

const NavSettings& NavSettings::Current() {
    auto& slot = Slot();
    if (!slot) {
        // The slot gets defaults before loading, so a failed load leaves a usable object, and
        // later calls neither retry nor warn again.
        slot = std::make_unique<NavSettings>();
        std::string error;
        NavSettings loaded;
        if (loaded.LoadFile(PhysicsSettings::DefaultFilePath(), PhysicsSettings::Current(), error)) {
            *slot = loaded;
        } else {
            Log::Warning("navigation settings: " + error + "; every layer is walkable and none an obstacle");
        }
    }
    return *slot;
}

// Destroys the previous object, so references obtained earlier from Current() become invalid. The
// copy is made first, which lets the argument be the current settings themselves.
void NavSettings::SetCurrent(const NavSettings& settings) {
    Slot() = std::make_unique<NavSettings>(settings);
}

} // namespace meadow
