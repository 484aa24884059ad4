/*
 * Keeps the stored flag and Audio opposite in sense: the key holds "on", Audio takes "muted", and
 * a missing value counts as on.
 */
#include "game/audio/SoundSetting.h"

#include "engine/audio/Audio.h"
#include "engine/storage/Prefs.h"
#include "game/core/StoredValue.h"

namespace meadow {

bool SoundSetting::IsOn() {
    return StoredValue::ReadInt(KEY, "SoundSetting").value_or(1) != 0;
}

void SoundSetting::Set(bool on) {
    Prefs::SetInt(KEY, on ? 1 : 0);
    Audio::SetMuted(!on);
}

void SoundSetting::Apply() {
    Audio::SetMuted(!IsOn());
}

} // namespace meadow
