#pragma once

#include "engine/math/Math.h"
#include "game/audio/GameSound.h"

#include <cstdint>

namespace meadow {

struct AudioClip;

// The game's clips, synthesised once per process for an output that plays them (Audio::AddClip),
// and the calls the game plays them with. A sound asked again within its minimum interval (a field
// cuts many plants in one frame) is skipped, so bursts of events do not take every voice.
class SoundBank {
public:
    SoundBank() = delete;

    // Registers every clip; later calls do nothing.
    static void Load();
    static const AudioClip* Clip(GameSound sound);
    // The clip's name in Audio (what a recording lists).
    static const char* Name(GameSound sound);

    // Heard from the listener's place. pitch scales the playback rate.
    static void PlayAt(GameSound sound, const Vector3& position, float volume = 1.f, float pitch = 1.f);
    // Centred, at full volume: interface sounds.
    static void Play(GameSound sound, float volume = 1.f, float pitch = 1.f);

    // Seconds within which a second play of the sound is skipped.
    static float MinInterval(GameSound sound);

private:
    static bool Throttled(GameSound sound);
};

} // namespace meadow
