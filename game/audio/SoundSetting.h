#pragma once

namespace meadow {

// The player's sound on/off switch, kept in the store for every scene and applied to Audio.
class SoundSetting {
public:
    SoundSetting() = delete;

    static constexpr const char* KEY = "SOUND_ON";

    // On unless the store says off; a value of another type is reported and counts as on.
    static bool IsOn();
    // Writes the choice and mutes or unmutes at once.
    static void Set(bool on);
    // Applies the stored choice to Audio.
    static void Apply();
};

} // namespace meadow
