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

    // Reads the "physics" section of a settings document. Without one the defaults are kept,
    // unless the section is required (a game needs its layers), which is then an error. Returns
    // false, changing nothing, with a message naming the field ("physics.ignore[3]: unknown layer
    // \"Foo\"") on malformed text, a field of the wrong type, an unknown field or layer name, more
    // than 32 layers or a name given twice. LoadFile puts the file's path in front of it.
    bool Parse(const std::string& settingsJson, std::string& error, bool sectionRequired = false);
    bool LoadFile(const std::string& path, std::string& error, bool sectionRequired = false);

    // The settings in force: the app loads them at start (a broken file stops it there); tests
    // and tools get them on first use from settings.json in the assets folder ($MEADOW_ASSETS,
    // else the source tree's assets/), or the defaults, with a warning, if that fails.
    static const PhysicsSettings& Current();
    // assets/settings.json of the assets folder in use ($MEADOW_ASSETS, else the built-in one).
    static std::string DefaultFilePath();
    // The whole text of a settings file; false with "<path>: cannot be read" in error.
    static bool ReadFileText(const std::string& path, std::string& text, std::string& error);
    // Replaces them; physics worlds created afterwards use the new ones.
    static void SetCurrent(const PhysicsSettings& settings);
};

} // namespace meadow
