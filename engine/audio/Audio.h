#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <functional>
#include <string>

namespace meadow {

class AudioListener;
class RecordingAudio;

// The sound of the process: its clips, its output and the player's master switch. Main thread only;
// the mixing happens on the output's own thread. Silent until the app chooses an output.
class Audio {
public:
    static constexpr int MAX_VOICES = 16;
    // Positional sounds play at full volume up to MIN_DISTANCE from the listener and fade out
    // linearly to nothing at MAX_DISTANCE.
    static constexpr float MIN_DISTANCE = 18.f;
    static constexpr float MAX_DISTANCE = 45.f;
    // How far a sound at the listener's side pans (1 would be one ear only).
    static constexpr float PAN_WIDTH = 0.7f;

    // Keeps the clip for the rest of the process and returns it; a clip of a name already known
    // is not replaced, the known one is returned.
    static const AudioClip* AddClip(AudioClip clip);
    // As AddClip, for a clip whose samples `make` builds: at once while the output renders sound,
    // else when one that does is chosen (never in a headless or muted run). Until then the clip has
    // no samples and plays as if it had them, to no output. The name of the clip `make` returns is
    // ignored.
    static const AudioClip* AddClip(std::string name, std::function<AudioClip()> make);
    static const AudioClip* FindClip(const std::string& name);

    // Returns the voice id for Stop, or 0 when nothing was sent (no clip). pan in [-1, 1].
    static uint32_t Play(const AudioClip* clip, float volume = 1.f, float pitch = 1.f, float pan = 0.f,
                         bool loop = false);
    // Volume and pan by distance and side from the current listener; without one, as Play.
    static uint32_t PlayAt(const AudioClip* clip, const Vector3& position, float volume = 1.f, float pitch = 1.f,
                           bool loop = false);
    static void Stop(uint32_t voice);

    // The player's sound setting: muted keeps every voice going at no volume, so loops come back.
    static void SetMuted(bool muted);
    static bool muted();
    // Paused while the app has no focus.
    static void SetPaused(bool paused);
    static bool paused();

    // Opens the sound device; false, with the reason, when none can be opened: the output is
    // silent then.
    static bool UseDevice(std::string& error);
    static void UseSilent();
    // Tests: a fresh recording, valid until the next Use* call.
    static RecordingAudio& UseRecording();
    static bool deviceOpen();
    // How many times this process asked for a sound device, opened or not.
    static int deviceRequests();

    // The listener positional sounds are heard from; AudioListener sets and clears itself.
    static void SetListener(AudioListener* listener);
    static AudioListener* listener();

    // Gain and pan of a sound at source heard at listenerPosition facing so that listenerRight is
    // its right.
    static void Spatialize(const Vector3& listenerPosition, const Vector3& listenerRight, const Vector3& source,
                           float& gain, float& pan);
};

} // namespace meadow
