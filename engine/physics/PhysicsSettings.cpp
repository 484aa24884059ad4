/*
 * Reads layer names, the layer matrix and gravity from JSON and keeps one process-wide settings
 * object. Parse builds a complete new value and assigns it only on success; LoadFile adds file
 * reading around it. Current fills the shared slot on first use, and SetCurrent replaces it. The
 * matrix is stored as one bit mask per layer and its setter keeps it symmetric.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace meadow {

namespace {

// A function-local static is built on first use, whatever the initialization order of other source
// files. It stays null until Current or SetCurrent fills it.
std::unique_ptr<PhysicsSettings>& Slot() {
    static std::unique_ptr<PhysicsSettings> current;
    return current;
}

// Reads a list of [a, b] layer-name pairs into (layer, mask) edits; "*" stands for every layer.
bool ReadPairs(const nlohmann::json& list, const char* key, const PhysicsSettings& s,
               std::vector<std::pair<int, int>>& out, std::string& error) {
    if (!list.is_array()) {
        error = std::string("physics.") + key + ": expected a list of [layer, layer] pairs";
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& pair = list[i];
        std::string where = std::string("physics.") + key + "[" + std::to_string(i) + "]";
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
            error = where + ": expected [layer, layer]";
            return false;
        }
        int layers[2];
        for (int k = 0; k < 2; ++k) {
            std::string name = pair[k].get<std::string>();
            // -1 means both "every layer" and "not found", so the check below looks at the name
            // again to tell them apart.
            layers[k] = name == "*" ? -1 : s.NameToLayer(name);
            if (name != "*" && layers[k] < 0) {
                error = where + ": unknown layer \"" + name + "\"";
                return false;
            }
        }
        out.emplace_back(layers[0], layers[1]);
    }
    return true;
}

void Apply(PhysicsSettings& s, const std::vector<std::pair<int, int>>& pairs, bool collide) {
    for (auto [a, b] : pairs) {
        // A negative side matches each index: (-1, 2) edits layer 2 against all 32 layers, itself
        // included. SetLayersCollide writes both directions, so meeting the same pair twice
        // changes nothing.
        for (int i = 0; i < PhysicsSettings::LAYER_COUNT; ++i) {
            for (int j = 0; j < PhysicsSettings::LAYER_COUNT; ++j) {
                if ((a < 0 || a == i) && (b < 0 || b == j)) {
                    s.SetLayersCollide(i, j, collide);
                }
            }
        }
    }
}

} // namespace

int PhysicsSettings::NameToLayer(const std::string& name) const {
    // Unnamed layers are stored as empty strings; without this check an empty name would find the
    // first of them.
    if (name.empty()) {
        return -1;
    }
    for (size_t i = 0; i < layers.size(); ++i) {
        if (layers[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool PhysicsSettings::LayersCollide(int a, int b) const {
    // The range check also keeps the shift below 32, the width of a mask.
    if (a < 0 || a >= LAYER_COUNT || b < 0 || b >= LAYER_COUNT) {
        return false;
    }
    return (collisionMasks[a] >> b) & 1u;
}

void PhysicsSettings::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= LAYER_COUNT || b < 0 || b >= LAYER_COUNT) {
        return;
    }
    // Both rows change together so that the matrix reads the same either way: for layers 1 and 3,
    // bit 3 of mask 1 and bit 1 of mask 3.
    if (collide) {
        collisionMasks[a] |= 1u << b;
        collisionMasks[b] |= 1u << a;
    } else {
        collisionMasks[a] &= ~(1u << b);
        collisionMasks[b] &= ~(1u << a);
    }
}

bool PhysicsSettings::Parse(const std::string& settingsJson, std::string& error, bool sectionRequired) {
    // With exceptions turned off by the last argument, a syntax error comes back as a discarded
    // value.
    nlohmann::json doc = nlohmann::json::parse(settingsJson, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "settings: not a JSON object";
        return false;
    }
    // Starts from the defaults, not from the present values: a field absent from the section
    // returns to its default, and an early return leaves this object untouched.
    PhysicsSettings s;
    auto section = doc.find("physics");
    if (section == doc.end()) {
        if (sectionRequired) {
            error = "physics: missing (the layers and their collision matrix)";
            return false;
        }
        *this = s;
        return true;
    }
    const nlohmann::json& p = *section;
    if (!p.is_object()) {
        error = "physics: expected an object";
        return false;
    }
    for (const auto& [key, value] : p.items()) {
        if (key != "gravity" && key != "layers" && key != "ignore" && key != "collide") {
            error = "physics." + key + ": unknown field (expected gravity, layers, ignore, collide)";
            return false;
        }
    }
    if (sectionRequired && !p.contains("layers")) {
        error = "physics.layers: missing";
        return false;
    }
    if (auto it = p.find("layers"); it != p.end()) {
        if (!it->is_array() || it->empty() || it->size() > LAYER_COUNT) {
            error = "physics.layers: expected a list of 1 to 32 names";
            return false;
        }
        s.layers.clear();
        for (size_t i = 0; i < it->size(); ++i) {
            const auto& name = (*it)[i];
            if (!name.is_string()) {
                error = "physics.layers[" + std::to_string(i) + "]: expected a name";
                return false;
            }
            // Blank names may repeat, which leaves an index unnamed without shifting later layers.
            // s.layers was cleared above, so the look-up sees only the names read so far.
            if (!name.get<std::string>().empty() && s.NameToLayer(name.get<std::string>()) >= 0) {
                error = "physics.layers[" + std::to_string(i) + "]: \"" + name.get<std::string>() + "\" named twice";
                return false;
            }
            s.layers.push_back(name.get<std::string>());
        }
    }
    // Pairs are resolved against s.layers, so they must be read after the layer list, wherever the
    // keys stand in the JSON.
    std::vector<std::pair<int, int>> ignore, collide;
    if (auto it = p.find("ignore"); it != p.end() && !ReadPairs(*it, "ignore", s, ignore, error)) {
        return false;
    }
    if (auto it = p.find("collide"); it != p.end() && !ReadPairs(*it, "collide", s, collide, error)) {
        return false;
    }
    // The order lets "collide" make exceptions: ignoring ["Sensor", "*"] clears the Sensor row and
    // column, then ["Sensor", "Player"] sets just that pair again.
    Apply(s, ignore, false);
    Apply(s, collide, true);
    if (auto it = p.find("gravity"); it != p.end()) {
        if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
            !(*it)[2].is_number()) {
            error = "physics.gravity: expected [x, y, z]";
            return false;
        }
        s.gravity = Vector3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
    }
    *this = s;
    return true;
}

std::string PhysicsSettings::DefaultFilePath() {
    const char* env = std::getenv("MEADOW_ASSETS");
    // An empty variable counts as unset.
    return std::string(env && *env ? env : MEADOW_ASSETS_DIR) + "/settings.json";
}

bool PhysicsSettings::ReadFileText(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

bool PhysicsSettings::LoadFile(const std::string& path, std::string& error, bool sectionRequired) {
    std::string text;
    if (!ReadFileText(path, text, error)) {
        return false;
    }
    if (!Parse(text, error, sectionRequired)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

const PhysicsSettings& PhysicsSettings::Current() {
    auto& slot = Slot();
    if (!slot) {
        // The slot gets the defaults before loading, so a failed load leaves usable settings and
        // is not tried again on the next call.
        slot = std::make_unique<PhysicsSettings>();
        std::string error;
        PhysicsSettings loaded;
        if (loaded.LoadFile(DefaultFilePath(), error)) {
            *slot = loaded;
        } else {
            Log::Warning("physics settings: " + error + "; using one Default layer");
        }
    }
    return *slot;
}

void PhysicsSettings::SetCurrent(const PhysicsSettings& settings) {
    // The copy is made before the old object is freed, so passing Current() itself works. A
    // reference taken from Current() earlier ends here and must not be kept across this call.
    Slot() = std::make_unique<PhysicsSettings>(settings);
}

} // namespace meadow
