/*
 * Plays a clip found by name, either on enabling or on request, and remembers the voice only when
 * it loops. The stored voice id is what Stop acts on and what marks the source as playing; 0 means
 * none.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace meadow {

MEADOW_COMPONENT(AudioSource);

void AudioSource::Fields(FieldVisitor& f) {
    f("clip", _clip);
    f("volume", _volume, Range(0.0, 1.0));
    f("loop", _loop);
    f("playOnEnable", _playOnEnable);
    f("positional", _positional);
}

void AudioSource::Configure(std::string clip, float volume, bool loop, bool playOnEnable, bool positional) {
    _clip = std::move(clip);
    _volume = volume;
    _loop = loop;
    _playOnEnable = playOnEnable;
    _positional = positional;
}

void AudioSource::OnEnable() {
    if (_playOnEnable) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Play() {
    // Looked up on each call, so the clip may be registered after the source is configured. When
    // the name is unknown, a running loop is left alone.
    const AudioClip* clip = Audio::FindClip(_clip);
    if (!clip) {
        Log::Warning("AudioSource: no clip named '" + _clip + "'");
        return;
    }
    // A loop is one voice: playing it again restarts it.
    if (_loop) {
        Stop();
    }
    const uint32_t voice = _positional ? Audio::PlayAt(clip, transform()->position(), _volume, 1.f, _loop)
                                       : Audio::Play(clip, _volume, 1.f, 0.f, _loop);
    // A one-shot's id is not kept: it runs to its end and can overlap with the next one.
    if (_loop) {
        _voice = voice;
    }
}

void AudioSource::Stop() {
    // Harmless without a voice, since Audio ignores id 0.
    Audio::Stop(_voice);
    _voice = 0;
}

} // namespace meadow
