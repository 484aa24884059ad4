#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace meadow {

class PhysicsSettings;

// Which physics layers navigation surfaces walk on and which are furniture in the way, from the
// "navigation" section of assets/settings.json:
//   "navigation": {
//     "walkable": ["Ground"],              // box colliders a surface is built on
//     "obstacles": ["Obstacle", "Default"] // box colliders that cut their footprint out of it
//   }
// Layer names are those of the "physics" section. Without the section every layer is walkable and
// none is an obstacle; a layer listed in both is an error.
class NavSettings {
public:
    std::vector<std::string> walkableLayers;
    std::vector<std::string> obstacleLayers;
    uint32_t walkableMask = 0xFFFFFFFFu;
    uint32_t obstacleMask = 0;

    bool IsWalkable(int layer) const { return layer >= 0 && layer < 32 && ((walkableMask >> layer) & 1u); }
    bool IsObstacle(int layer) const { return layer >= 0 && layer < 32 && ((obstacleMask >> layer) & 1u); }

    // Reads the "navigation" section, naming the field at fault on an error; a failed read changes
    // nothing.
    bool Parse(const std::string& settingsJson, const PhysicsSettings& physics, std::string& error);
    // As Parse, with the file's path at the start of an error.
    bool LoadFile(const std::string& path, const PhysicsSettings& physics, std::string& error);

    // The settings in force: loaded on first use from settings.json in the assets folder
    // ($MEADOW_ASSETS, else the source tree's assets/) against the physics settings in force, or
    // the defaults with a warning if that fails.
    static const NavSettings& Current();
    static void SetCurrent(const NavSettings& settings);
};

} // namespace meadow
