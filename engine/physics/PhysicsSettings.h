#pragma once

#include "engine/math/Math.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace meadow {

// Layer names, the layer collision matrix and gravity, from the "physics" section of
// assets/settings.json:
//   "physics": {
//     "gravity": [0, -9.81, 0],
//     "layers": ["Default", "Ground", "Player", ...],     // index = position, at most 32
//     "ignore": [["Player", "Item"], ["Sensor", "*"]],    // pairs that never meet; "*" = every layer
//     "collide": [["Sensor", "Player"]]                   // applied after "ignore"
//   }
// Every pair of layers meets unless ignored.
class PhysicsSettings {
public:
    static constexpr int LAYER_COUNT = 32;

    std::vector<std::string> layers{"Default"};
    std::array<uint32_t, LAYER_COUNT> collisionMasks; // bit j of [i]: layers i and j meet
    Vector3 gravity{0.f, -9.81f, 0.f};

    PhysicsSettings() { collisionMasks.fill(0xFFFFFFFFu); }

    int NameToLayer(const std::string& name) const;
    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);

    // Reads the "physics" section of a settings document; a document without one gives the
    // defaults. Returns false with a message on malformed text or an unknown layer name.
    bool Parse(const std::string& settingsJson, std::string& error);
    bool LoadFile(const std::string& path, std::string& error);

    // The settings in force. Loaded on first use from settings.json in the assets folder
    // ($MEADOW_ASSETS, else the source tree's assets/), or the defaults if that fails.
    static const PhysicsSettings& Current();
    // Replaces them; physics worlds created afterwards use the new ones.
    static void SetCurrent(const PhysicsSettings& settings);
};

} // namespace meadow
