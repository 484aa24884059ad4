#pragma once

namespace meadow {

// Key names of the settings store. The first five are prefixed by the scene identifier.
class SettingsKeysContainer {
public:
    static constexpr const char* SAVE_DATA = "SaveData";
    static constexpr const char* SAVE_BUILDER_DATA = "SaveBuilderData";
    static constexpr const char* SAVE_ANIMALS_DATA = "SaveAnimalsData";
    // Followed by the upgrade type's integer value.
    static constexpr const char* SAVE_UPGRADES_DATA = "SaveUpgradesData";
    // Followed by the builder type's integer value: what a partly paid zone still costs.
    static constexpr const char* SAVE_BUILDER_COST = "SaveBuilderCost";
    // Followed by a tutorial step's integer value; shared by all scenes.
    static constexpr const char* WALKTHROUGH_STEP = "WALKTROUGH_STEP";
    // Shared by all scenes; only its presence is tested.
    static constexpr const char* IS_APP_RATED = "IS_APP_RATED";
};

} // namespace meadow
