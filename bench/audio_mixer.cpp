// Cost of one audio buffer (512 stereo frames, about 11.6 ms at 44.1 kHz) with every voice busy,
// on the audio thread; and of synthesising the game's clips once at start.
#include "engine/audio/Audio.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Synth.h"
#include "game/audio/SoundBank.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void MixFullVoices(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    meadow::Mixer mixer(voices, 44100);
    const meadow::AudioClip clip =
        meadow::Synth().Add(meadow::Synth::Noise{.duration = 2.f, .level = 0.5f}).Build("noise");
    std::vector<float> out(2 * 512);
    for (int i = 0; i < voices; ++i) {
        meadow::MixerCommand c;
        c.voice = static_cast<uint32_t>(i + 1);
        c.clip = &clip;
        c.pitch = 1.f + 0.05f * static_cast<float>(i);
        c.loop = true;
        mixer.Push(c);
    }
    for (auto _ : state) {
        mixer.Render(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(MixFullVoices)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

void SynthesiseGameClips(benchmark::State& state) {
    // Load keeps its clips for the process, so the first run is the only real one: one iteration.
    // The clips are made for an output that renders them.
    meadow::Audio::UseRecording();
    for (auto _ : state) {
        meadow::SoundBank::Load();
    }
    meadow::Audio::UseSilent();
}
BENCHMARK(SynthesiseGameClips)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
