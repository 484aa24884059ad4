/*
 * Builds short sound clips in code by layering tones and filtered noise, then plays them through a
 * throttle kept per sound. One index, the numeric value of GameSound, runs through the names, the
 * makers, the clip table and the last-played times, so their orders must agree. Load fills the
 * shared table that Clips hands out, and its entries are null until then. PlayAt and Play ask
 * Throttled first and pass the table's entry to Audio only when it lets the sound through.
 */
#include "game/audio/SoundBank.h"

#include "engine/audio/Audio.h"
#include "engine/audio/Synth.h"
#include "engine/core/RuntimeLocal.h"
#include "engine/core/Time.h"

#include <array>

namespace meadow {

namespace {
// The count rests on Ambient being the last enumerator and on the values running from 0 without
// gaps. A sound added after Ambient would index past the end of the tables here.
constexpr size_t SOUND_COUNT = static_cast<size_t>(GameSound::Ambient) + 1;

// Each maker picks its own name by a literal index, so moving an entry means changing that maker
// too. A surplus name fails to compile, but a forgotten one leaves a null at the end without any
// error.
constexpr std::array<const char*, SOUND_COUNT> NAMES = {
    "cut", "pop", "coin", "pay_tick", "fanfare", "moo", "cluck", "blender", "cash_sweep", "step", "ambient",
};

using Wave = Synth::Wave;
using Tone = Synth::Tone;
using Noise = Synth::Noise;

AudioClip MakeCut() {
    // A swish: noise whose brightness falls as the blade passes.
    return Synth(44100, 11)
        .Add(Noise{.duration = 0.14f,
                   .level = 0.6f,
                   .attack = 0.02f,
                   .release = 0.1f,
                   .fromCutoffHz = 7000.f,
                   .toCutoffHz = 1200.f})
        .Normalize(0.45f)
        .Build(NAMES[0]);
}

// The tone glides almost an octave up, from 480 to 950 Hz, within 0.08 s.
AudioClip MakePop() {
    return Synth()
        .Add(Tone{.duration = 0.08f, .fromHz = 480.f, .toHz = 950.f, .level = 0.6f, .attack = 0.003f, .release = 0.06f})
        .Normalize(0.4f)
        .Build(NAMES[1]);
}

// Two notes: the second starts at 0.06 s, while the first has 0.02 s left, so there is no gap
// between them. The quiet third tone is the second note's octave (2 * 2637 = 5274 Hz).
AudioClip MakeCoin() {
    return Synth()
        .Add(Tone{.duration = 0.08f, .fromHz = 1975.f, .toHz = 1975.f, .level = 0.4f, .release = 0.04f})
        .Add(Tone{.start = 0.06f, .duration = 0.3f, .fromHz = 2637.f, .toHz = 2637.f, .level = 0.45f, .release = 0.28f})
        .Add(Tone{.start = 0.06f, .duration = 0.3f, .fromHz = 5274.f, .toHz = 5274.f, .level = 0.1f, .release = 0.25f})
        .Normalize(0.35f)
        .Build(NAMES[2]);
}

// Builder::Pay supplies the playback rate, from 1 up to 2, so the 660 Hz start is heard at up to
// 1320 Hz.
AudioClip MakePayTick() {
    // Played faster as a zone fills up, so it rises in pitch.
    return Synth()
        .Add(Tone{.duration = 0.06f,
                  .fromHz = 660.f,
                  .toHz = 700.f,
                  .level = 0.5f,
                  .attack = 0.002f,
                  .release = 0.05f,
                  .wave = Wave::Triangle})
        .Normalize(0.3f)
        .Build(NAMES[3]);
}

AudioClip MakeFanfare() {
    // C major arpeggio up to a held top note, a soft octave above each note.
    Synth s;
    const std::array<float, 4> notes = {523.25f, 659.25f, 783.99f, 1046.5f};
    // Notes start 0.11 s apart and last 0.16 s, so each runs 0.05 s into the next. The last starts
    // at 0.33 s, is held for 0.6 s and ends the clip at 0.93 s.
    for (size_t i = 0; i < notes.size(); ++i) {
        const bool last = i + 1 == notes.size();
        const float start = 0.11f * static_cast<float>(i);
        const float duration = last ? 0.6f : 0.16f;
        s.Add(Tone{.start = start,
                   .duration = duration,
                   .fromHz = notes[i],
                   .toHz = notes[i],
                   .level = 0.5f,
                   .release = last ? 0.45f : 0.06f,
                   .wave = Wave::Triangle,
                   .vibratoDepth = last ? 0.15f : 0.f,
                   .vibratoHz = 6.f});
        s.Add(Tone{.start = start,
                   .duration = duration,
                   .fromHz = 2 * notes[i],
                   .toHz = 2 * notes[i],
                   .level = 0.15f,
                   .release = last ? 0.4f : 0.06f});
    }
    return s.Normalize(0.5f).Build(NAMES[4]);
}

// The saw layer is twice the triangle's frequency at both ends (300 to 224 against 150 to 112), so
// it keeps an octave above while the pitch falls. Change one pair and the other has to follow.
// Only the lower layer carries vibrato.
AudioClip MakeMoo() {
    return Synth(44100, 5)
        .Add(Tone{.duration = 0.95f,
                  .fromHz = 150.f,
                  .toHz = 112.f,
                  .level = 0.5f,
                  .attack = 0.12f,
                  .release = 0.35f,
                  .wave = Wave::Triangle,
                  .vibratoDepth = 0.25f,
                  .vibratoHz = 5.f})
        .Add(Tone{.duration = 0.95f,
                  .fromHz = 300.f,
                  .toHz = 224.f,
                  .level = 0.15f,
                  .attack = 0.12f,
                  .release = 0.35f,
                  .wave = Wave::Saw})
        .Add(Noise{.duration = 0.95f,
                   .level = 0.05f,
                   .attack = 0.1f,
                   .release = 0.3f,
                   .fromCutoffHz = 700.f,
                   .toCutoffHz = 400.f})
        .Normalize(0.45f)
        .Build(NAMES[5]);
}

// Two identical notes, 0.06 s long and 0.11 s apart, leave 0.05 s of silence between them. A noise
// burst of 0.02 s sharpens the start of each.
AudioClip MakeCluck() {
    Synth s(44100, 7);
    for (int i = 0; i < 2; ++i) {
        const float start = 0.11f * static_cast<float>(i);
        s.Add(Tone{.start = start,
                   .duration = 0.06f,
                   .fromHz = 820.f,
                   .toHz = 520.f,
                   .level = 0.45f,
                   .attack = 0.003f,
                   .release = 0.04f,
                   .wave = Wave::Square});
        s.Add(Noise{.start = start,
                    .duration = 0.02f,
                    .level = 0.2f,
                    .attack = 0.001f,
                    .release = 0.015f,
                    .fromCutoffHz = 4000.f,
                    .toCutoffHz = 2000.f});
    }
    return s.Normalize(0.3f).Build(NAMES[6]);
}

// The pitch and the noise cutoff rise together over the same 0.7 s. The layers share their attack
// and release, so they swell and fade as one sound.
AudioClip MakeBlender() {
    return Synth(44100, 9)
        .Add(Tone{.duration = 0.7f,
                  .fromHz = 170.f,
                  .toHz = 260.f,
                  .level = 0.35f,
                  .attack = 0.08f,
                  .release = 0.2f,
                  .wave = Wave::Saw,
                  .vibratoDepth = 0.4f,
                  .vibratoHz = 28.f})
        .Add(Noise{.duration = 0.7f,
                   .level = 0.25f,
                   .attack = 0.08f,
                   .release = 0.2f,
                   .fromCutoffHz = 1500.f,
                   .toCutoffHz = 3000.f})
        .Normalize(0.3f)
        .Build(NAMES[7]);
}

// The noise brightens tenfold, from 800 to 8000 Hz, and two tones join it at 0.12 and 0.2 s. The
// second tone ends at 0.5 s, 0.15 s after the noise, and so sets the clip's length.
AudioClip MakeCashSweep() {
    return Synth(44100, 13)
        .Add(Noise{.duration = 0.35f,
                   .level = 0.4f,
                   .attack = 0.05f,
                   .release = 0.2f,
                   .fromCutoffHz = 800.f,
                   .toCutoffHz = 8000.f})
        .Add(Tone{.start = 0.12f, .duration = 0.3f, .fromHz = 2093.f, .toHz = 2093.f, .level = 0.3f, .release = 0.25f})
        .Add(Tone{.start = 0.2f, .duration = 0.3f, .fromHz = 2637.f, .toHz = 2637.f, .level = 0.3f, .release = 0.25f})
        .Normalize(0.45f)
        .Build(NAMES[8]);
}

// Normalised to 0.18, below every other clip here except the ambient loop at 0.12, because steps
// repeat so often.
AudioClip MakeStep() {
    return Synth(44100, 17)
        .Add(Noise{.duration = 0.06f,
                   .level = 0.5f,
                   .attack = 0.002f,
                   .release = 0.05f,
                   .fromCutoffHz = 900.f,
                   .toCutoffHz = 300.f})
        .Normalize(0.18f)
        .Build(NAMES[9]);
}

AudioClip MakeAmbient() {
    // Eight seconds of soft wind with a few bird chirps, blended at the seam to loop.
    Synth s(44100, 19);
    s.Add(Noise{
        .duration = 8.5f, .level = 0.5f, .attack = 1.f, .release = 1.f, .fromCutoffHz = 250.f, .toCutoffHz = 450.f});
    // Start times in seconds. The chirps lie between 1.1 and 5.84 s, clear of both ends of the
    // noise, so the blend at the seam does not cut or double one.
    const std::array<float, 5> chirps = {1.1f, 1.3f, 3.9f, 5.6f, 5.75f};
    for (float at : chirps) {
        s.Add(Tone{.start = at,
                   .duration = 0.09f,
                   .fromHz = 2600.f,
                   .toHz = 3400.f,
                   .level = 0.12f,
                   .attack = 0.01f,
                   .release = 0.05f});
    }
    // Half a second goes into the blend, which is why the noise above is 8.5 s long for an eight
    // second loop.
    return s.MakeLoopable(0.5f).Normalize(0.12f).Build(NAMES[10]);
}

// The table is a local static, so it exists from the first call whatever the order of static
// initialisation, and it starts with null entries.
std::array<const AudioClip*, SOUND_COUNT>& Clips() {
    static std::array<const AudioClip*, SOUND_COUNT> clips{};
    return clips;
}

// When each sound last played, per run: a new runtime's clock starts at zero again.
struct LastPlayed {
    // A time far in the past lets the first play of a run through. Starting at 0 instead would
    // swallow a moo asked for in the first 1.5 s.
    std::array<float, SOUND_COUNT> at = [] {
        std::array<float, SOUND_COUNT> a{};
        a.fill(-1e9f);
        return a;
    }();
};
} // namespace

// The first entry stands for the whole table: once it is set, later calls return at once.
void SoundBank::Load() {
    auto& clips = Clips();
    if (clips[0]) {
        return;
    }
    // Synthesised only for an output that plays them.
    const std::array<AudioClip (*)(), SOUND_COUNT> makers = {MakeCut,       MakePop,  MakeCoin,   MakePayTick,
                                                             MakeFanfare,   MakeMoo,  MakeCluck,  MakeBlender,
                                                             MakeCashSweep, MakeStep, MakeAmbient};
    // The maker is passed as a function and not called here, which leaves it to Audio whether the
    // clip is synthesised at all.
    for (size_t i = 0; i < SOUND_COUNT; ++i) {
        clips[i] = Audio::AddClip(NAMES[i], makers[i]);
    }
}

// Null for a sound that has not been registered. The index is not checked, so the value must be a
// real enumerator.
const AudioClip* SoundBank::Clip(GameSound sound) {
    return Clips()[static_cast<size_t>(sound)];
}

const char* SoundBank::Name(GameSound sound) {
    return NAMES[static_cast<size_t>(sound)];
}

// Zero means no limit, and sounds without a case fall there: pay ticks, for example, may follow
// each other as fast as Builder sends them.
float SoundBank::MinInterval(GameSound sound) {
    switch (sound) {
    case GameSound::Cut:
        return 0.12f;
    case GameSound::Pop:
    case GameSound::Coin:
        return 0.06f;
    case GameSound::Step:
        return 0.1f;
    case GameSound::Moo:
    case GameSound::Cluck:
        return 1.5f;
    default:
        return 0.f;
    }
}

// More than a query: a false answer for a limited sound also records the current time as its last
// play, so ask once per play. With no per-run record to be had, the sound is let through.
bool SoundBank::Throttled(GameSound sound) {
    const float interval = MinInterval(sound);
    if (interval <= 0.f) {
        return false;
    }
    LastPlayed* played = RuntimeLocal<LastPlayed>();
    if (!played) {
        return false;
    }
    float& last = played->at[static_cast<size_t>(sound)];
    const float now = Time::time();
    // A skipped request leaves the recorded time alone, so steady requests cannot silence a sound
    // for good. With a cut played at 10.00 s, one at 10.05 is skipped and one at 10.15 plays.
    if (now - last < interval) {
        return true;
    }
    last = now;
    return false;
}

// The interval is counted per sound, not per place, and is shared with Play: two cows mooing
// within 1.5 s in different spots give one moo.
void SoundBank::PlayAt(GameSound sound, const Vector3& position, float volume, float pitch) {
    if (Throttled(sound)) {
        return;
    }
    Audio::PlayAt(Clip(sound), position, volume, pitch);
}

void SoundBank::Play(GameSound sound, float volume, float pitch) {
    if (Throttled(sound)) {
        return;
    }
    Audio::Play(Clip(sound), volume, pitch);
}

} // namespace meadow
