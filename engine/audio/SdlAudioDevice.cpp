/*
 * Connects the mixer to an SDL output stream: Submit queues commands, and SDL's audio thread pulls
 * mixed floats through Callback. Open has to succeed first, since without a mixer Submit discards
 * the command and does not count it as dropped.
 */
#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>

namespace meadow {

// The device closes first, because SDL may run Callback until then and Callback uses the mixer.
SdlAudioDevice::~SdlAudioDevice() {
    if (_device != 0) {
        SDL_CloseAudioDevice(_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    delete _mixer;
}

bool SdlAudioDevice::Open(int maxVoices, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // SDL converts to whatever the device takes, so the mixer always renders stereo floats.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Created after the device because have.freq may differ from the 44100 asked for.
    _mixer = new Mixer(maxVoices, have.freq);
    _device = device;
    // SDL opens a device paused, so Callback finds the mixer in place when playback begins.
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void SdlAudioDevice::Submit(const MixerCommand& command) {
    if (_mixer && !_mixer->Push(command)) {
        ++_dropped;
    }
}

void SdlAudioDevice::Callback(void* user, uint8_t* stream, int length) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    // A stereo frame takes 8 bytes, so 4096 bytes make 512 frames.
    const int frames = length / static_cast<int>(2 * sizeof(float));
    if (self->_mixer) {
        self->_mixer->Render(reinterpret_cast<float*>(stream), frames);
    } else {
        SDL_memset(stream, 0, static_cast<size_t>(length));
    }
}

} // namespace meadow
