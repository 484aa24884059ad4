/*
 * Registers the component as the current listener while it is enabled, and lets only the current
 * one pause sound.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/Audio.h"
#include "engine/core/ComponentRegistry.h"

namespace meadow {

MEADOW_COMPONENT(AudioListener);

void AudioListener::OnEnable() {
    Audio::SetListener(this);
}

void AudioListener::OnDisable() {
    // A listener enabled later may have taken over, and must not be cleared by this one.
    if (Audio::listener() == this) {
        Audio::SetListener(nullptr);
    }
}

void AudioListener::OnApplicationFocus(bool hasFocus) {
    if (Audio::listener() == this) {
        Audio::SetPaused(!hasFocus);
    }
}

} // namespace meadow
