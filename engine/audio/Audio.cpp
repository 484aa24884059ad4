/*
 * Keeps the process-wide sound state and turns calls for sounds into mixer commands for the
 * current output. Clips are registered once by name and never move. Those given as a function get
 * their samples only when an output that renders sound is in place. Swapping the output builds the
 * pending samples first and then resends the mute and pause settings, so a new output starts in
 * the current state.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace meadow {

namespace {
struct AudioState {
    // A deque keeps the clips where they are: voices on the audio thread point at them.
    std::deque<AudioClip> clips;
    // Clips whose samples are still to be made; empty while the output renders sound.
    std::vector<std::pair<AudioClip*, std::function<AudioClip()>>> unmade;
    // Starts silent, so commands can be sent before an output is chosen.
    std::unique_ptr<IAudioOutput> output = std::make_unique<SilentAudio>();
    Ref<AudioListener> listener;
    uint32_t nextVoice = 0;
    int deviceRequests = 0;
    bool muted = false;
    bool paused = false;
};

// Built on first use, so it is ready whichever caller comes first.
AudioState& State() {
    static AudioState state;
    return state;
}

void Send(const MixerCommand& c) {
    State().output->Submit(c);
}

// Sends both settings each time, because a newly installed output knows neither.
void SendSettings() {
    MixerCommand gain;
    gain.kind = MixerCommand::Kind::SetGain;
    gain.value = State().muted ? 0.f : 1.f;
    Send(gain);
    MixerCommand pause;
    pause.kind = MixerCommand::Kind::SetPaused;
    pause.value = State().paused ? 1.f : 0.f;
    Send(pause);
}

// Fills the registered clip in place, since its address has already been handed out. The name it
// was registered under is kept.
void Make(AudioClip& clip, const std::function<AudioClip()>& make) {
    AudioClip made = make();
    clip.samples = std::move(made.samples);
    clip.sampleRate = made.sampleRate;
}

// Tells a clip still waiting for its samples from one that is really empty.
bool Unmade(const AudioClip* clip) {
    for (const auto& [c, make] : State().unmade) {
        if (c == clip) {
            return true;
        }
    }
    return false;
}

// The old output is closed before the new one opens: a device waits for its audio thread. The
// samples are made before the new output can be asked to play them.
void Replace(std::unique_ptr<IAudioOutput> output) {
    AudioState& s = State();
    // From here until the new output is stored there is none, so nothing in between, the make
    // functions included, may send a command.
    s.output.reset();
    if (output->rendersSound()) {
        for (auto& [clip, make] : s.unmade) {
            Make(*clip, make);
        }
        s.unmade.clear();
    }
    s.output = std::move(output);
    SendSettings();
}
} // namespace

// The name is the key: a second clip of the same name is dropped and the caller gets the first.
const AudioClip* Audio::AddClip(AudioClip clip) {
    if (const AudioClip* known = FindClip(clip.name)) {
        return known;
    }
    State().clips.push_back(std::move(clip));
    return &State().clips.back();
}

const AudioClip* Audio::AddClip(std::string name, std::function<AudioClip()> make) {
    if (const AudioClip* known = FindClip(name)) {
        return known;
    }
    AudioState& s = State();
    AudioClip& clip = s.clips.emplace_back();
    clip.name = std::move(name);
    if (s.output->rendersSound()) {
        Make(clip, make);
    } else {
        // The pointer stays valid as more clips are added, because the deque only grows at its
        // end.
        s.unmade.emplace_back(&clip, std::move(make));
    }
    return &clip;
}

const AudioClip* Audio::FindClip(const std::string& name) {
    for (const AudioClip& c : State().clips) {
        if (c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

uint32_t Audio::Play(const AudioClip* clip, float volume, float pitch, float pan, bool loop) {
    // A clip still waiting for samples passes, so callers get a voice id under a silent output
    // just as they would with sound.
    if (!clip || (clip->samples.empty() && !Unmade(clip))) {
        return 0;
    }
    AudioState& s = State();
    // Id 0 means no voice, so it is skipped when the counter wraps.
    if (++s.nextVoice == 0) {
        ++s.nextVoice;
    }
    // Equal-power pan: a sound keeps its loudness as it moves across.
    const float angle = (std::clamp(pan, -1.f, 1.f) + 1.f) * std::numbers::pi_v<float> / 4.f;
    const float v = std::clamp(volume, 0.f, 1.f);
    MixerCommand c;
    c.kind = MixerCommand::Kind::Play;
    c.voice = s.nextVoice;
    c.clip = clip;
    // The factor of root two brings a centred sound to full gain. Pan 0 gives an angle of pi/4 and
    // 0.707 * 1.414 = 1 on both sides; pan -1 gives 1.414 left and 0 right.
    c.gainLeft = v * std::cos(angle) * std::numbers::sqrt2_v<float>;
    c.gainRight = v * std::sin(angle) * std::numbers::sqrt2_v<float>;
    c.pitch = std::clamp(pitch, 0.1f, 8.f);
    c.loop = loop;
    Send(c);
    return c.voice;
}

uint32_t Audio::PlayAt(const AudioClip* clip, const Vector3& position, float volume, float pitch, bool loop) {
    float gain = 1.f;
    float pan = 0.f;
    if (AudioListener* l = listener()) {
        Transform& t = *l->transform();
        Spatialize(t.position(), t.right(), position, gain, pan);
        // An inaudible one-shot is not worth a voice. A loop is still started, so its caller gets
        // an id to stop. Gain and pan are worked out once, at the start.
        if (gain <= 0.f && !loop) {
            return 0;
        }
    }
    return Play(clip, volume * gain, pitch, pan, loop);
}

void Audio::Spatialize(const Vector3& listenerPosition, const Vector3& listenerRight, const Vector3& source,
                       float& gain, float& pan) {
    const Vector3 offset = source - listenerPosition;
    const float distance = Magnitude(offset);
    // At distance 31.5 this is 1 - 13.5 / 27 = 0.5. Nearer than MIN_DISTANCE it would exceed 1 and
    // is clamped.
    gain = std::clamp(1.f - (distance - MIN_DISTANCE) / (MAX_DISTANCE - MIN_DISTANCE), 0.f, 1.f);
    // The dot product is 1 for a source straight to the right, giving a pan of 0.7. A source on
    // top of the listener has no direction and is centred, which also avoids dividing by zero.
    pan = distance > 1e-4f ? std::clamp(glm::dot(offset / distance, Normalized(listenerRight)), -1.f, 1.f) * PAN_WIDTH
                           : 0.f;
}

void Audio::Stop(uint32_t voice) {
    // 0 is what Play returns when nothing was sent, so callers can pass it on unchecked.
    if (voice == 0) {
        return;
    }
    MixerCommand c;
    c.kind = MixerCommand::Kind::Stop;
    c.voice = voice;
    Send(c);
}

void Audio::SetMuted(bool muted) {
    State().muted = muted;
    SendSettings();
}

bool Audio::muted() {
    return State().muted;
}

void Audio::SetPaused(bool paused) {
    State().paused = paused;
    SendSettings();
}

bool Audio::paused() {
    return State().paused;
}

bool Audio::UseDevice(std::string& error) {
    // Closes the previous output before the device is opened, and leaves silence in place if
    // opening fails.
    Replace(std::make_unique<SilentAudio>());
    ++State().deviceRequests;
    auto device = std::make_unique<SdlAudioDevice>();
    if (!device->Open(MAX_VOICES, error)) {
        return false;
    }
    Replace(std::move(device));
    return true;
}

void Audio::UseSilent() {
    Replace(std::make_unique<SilentAudio>());
}

RecordingAudio& Audio::UseRecording() {
    auto recording = std::make_unique<RecordingAudio>();
    RecordingAudio& r = *recording;
    Replace(std::move(recording));
    // Replace has just sent the gain and pause settings; clearing removes them so that the
    // recording starts empty.
    r.Clear();
    return r;
}

bool Audio::deviceOpen() {
    return State().output->isDevice();
}

int Audio::deviceRequests() {
    return State().deviceRequests;
}

void Audio::SetListener(AudioListener* listener) {
    State().listener = listener;
}

AudioListener* Audio::listener() {
    return State().listener.get();
}

} // namespace meadow
