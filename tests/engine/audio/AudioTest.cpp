/*
 * Checks sound placement, output control, lazy clips and the synth without needing a sound card.
 * The AudioTest fixture chooses a recording output, and its tests read back the voices, gains,
 * stops and pauses that Audio sent there. Mute, pause and the chosen output are static state
 * shared by the whole process, so the tests that change them set them back. The lazy clip test
 * chooses its outputs itself, since the moment of the switch is what it measures.
 */
#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/audio/Synth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace meadow {
namespace {

// A constant 0.5 lets a rendered sample show the gain directly: a voice at gain 1 gives 0.5. At
// 44100 Hz the 4410 samples last a tenth of a second.
const AudioClip* TestClip() {
    return Audio::AddClip(AudioClip{"audio-test", std::vector<float>(4410, 0.5f), 44100});
}

class AudioTest : public test::SceneFixture {
protected:
    // Mute and pause are cleared before the output is chosen because a new output takes over
    // whatever state Audio holds at that time.
    void SetUp() override {
        SceneFixture::SetUp();
        Audio::SetMuted(false);
        Audio::SetPaused(false);
        recording = &Audio::UseRecording();
    }
    // The scene goes first, while the recording is still the chosen output, so whatever its
    // objects send on their way out still lands there.
    void TearDown() override {
        SceneFixture::TearDown();
        Audio::SetMuted(false);
        Audio::SetPaused(false);
        Audio::UseSilent();
    }
    // Refers to the output chosen in SetUp; a test that calls UseRecording again has to repoint
    // it.
    RecordingAudio* recording = nullptr;
};

TEST(AudioSpatializeTest, GainByDistanceAndPanBySide) {
    struct Case {
        Vector3 source;
        float gain;
        float pan;
    };
    const float mid = (Audio::MIN_DISTANCE + Audio::MAX_DISTANCE) / 2.f;
    // Pan follows the sideways share of the direction, not the distance: (3, 0, 3) has 3 /
    // sqrt(18), about 0.707, to the right, hence PAN_WIDTH / sqrt(2). The cases 5 units away
    // expect full gain, so they need MIN_DISTANCE to be at least 5.
    const std::vector<Case> cases = {
        {{0.f, 0.f, 0.f}, 1.f, 0.f},
        {{0.f, 0.f, Audio::MIN_DISTANCE}, 1.f, 0.f},
        {{0.f, 0.f, mid}, 0.5f, 0.f},
        {{0.f, 0.f, Audio::MAX_DISTANCE + 1.f}, 0.f, 0.f},
        {{5.f, 0.f, 0.f}, 1.f, Audio::PAN_WIDTH},
        {{-5.f, 0.f, 0.f}, 1.f, -Audio::PAN_WIDTH},
        {{3.f, 0.f, 3.f}, 1.f, Audio::PAN_WIDTH / std::sqrt(2.f)},
    };
    for (const Case& c : cases) {
        // Both start at values that no case expects, so a result left unwritten fails the checks.
        float gain = -1.f;
        float pan = -9.f;
        // A listener whose right is +x; the right vector's length does not matter.
        Audio::Spatialize(Vec3::zero, {2.f, 0.f, 0.f}, c.source, gain, pan);
        EXPECT_NEAR(gain, c.gain, 1e-4f) << c.source.x << "," << c.source.z;
        EXPECT_NEAR(pan, c.pan, 1e-4f) << c.source.x << "," << c.source.z;
    }
}

TEST_F(AudioTest, PlaySendsEqualPowerGainsAndANewVoiceEachTime) {
    const AudioClip* clip = TestClip();
    const uint32_t centre = Audio::Play(clip, 1.f);
    const uint32_t right = Audio::Play(clip, 0.5f, 1.f, 1.f);
    EXPECT_EQ(Audio::Play(nullptr), 0u);
    // The null clip leaves no record, so two plays remain. This is an ASSERT because the lines
    // below index both entries.
    ASSERT_EQ(recording->played().size(), 2u);
    EXPECT_NE(centre, right);
    const auto& c = recording->played()[0];
    EXPECT_NEAR(c.gainLeft, 1.f, 1e-5f);
    EXPECT_NEAR(c.gainRight, 1.f, 1e-5f);
    const auto& r = recording->played()[1];
    EXPECT_NEAR(r.gainLeft, 0.f, 1e-5f);
    // Equal power: a centred voice has gain 1 in both channels, a summed square of 2, so a voice
    // fully to the right needs sqrt(2) in one channel. At volume 0.5 that is about 0.707.
    EXPECT_NEAR(r.gainRight, 0.5f * std::sqrt(2.f), 1e-5f);
    EXPECT_EQ(recording->Count("audio-test"), 2);

    // The recording's mixer hears what was sent.
    std::vector<float> out(64);
    // 32 stereo frames fill the 64 floats, left before right. The right channel hears both voices:
    // 0.5 from the centred one plus 0.5 * 0.707, about 0.354, from the other, which stays below
    // full scale.
    recording->Render(out.data(), 32);
    EXPECT_NEAR(out[0], 0.5f, 1e-5f);
    EXPECT_NEAR(out[1], 0.5f + 0.5f * 0.5f * std::sqrt(2.f), 1e-5f);
}

TEST_F(AudioTest, MuteAndPauseReachTheOutputAndANewOutputGetsThemToo) {
    Audio::SetMuted(true);
    EXPECT_EQ(recording->gain(), 0.f);
    Audio::SetPaused(true);
    EXPECT_TRUE(recording->paused());
    // The fixture's pointer still refers to the previous output from here on, so the checks go
    // through next until the pointer is moved at the end.
    RecordingAudio& next = Audio::UseRecording();
    EXPECT_EQ(next.gain(), 0.f);
    EXPECT_TRUE(next.paused());
    Audio::SetMuted(false);
    Audio::SetPaused(false);
    EXPECT_EQ(next.gain(), 1.f);
    EXPECT_FALSE(next.paused());
    recording = &next;
}

TEST_F(AudioTest, AListenerOnTheCameraPlacesSoundsAndPausesWithoutFocus) {
    const AudioClip* clip = TestClip();
    GameObject* ears = Create("Camera");
    ears->AddComponent<AudioListener>();
    ears->transform()->SetPosition({10.f, 0.f, 0.f});
    // Far away from the listener: nothing is sent; to its right: panned right.
    EXPECT_EQ(Audio::PlayAt(clip, {10.f, 0.f, Audio::MAX_DISTANCE + 5.f}), 0u);
    Audio::PlayAt(clip, {15.f, 0.f, 0.f});
    ASSERT_EQ(recording->played().size(), 1u);
    EXPECT_GT(recording->played()[0].gainRight, recording->played()[0].gainLeft);

    runtime->SetFocus(false);
    EXPECT_TRUE(recording->paused());
    runtime->SetFocus(true);
    EXPECT_FALSE(recording->paused());

    // Without a listener a positional sound plays centred at its volume.
    ears->SetActive(false);
    EXPECT_EQ(Audio::listener(), nullptr);
    Audio::PlayAt(clip, {100.f, 0.f, 100.f});
    ASSERT_EQ(recording->played().size(), 2u);
    EXPECT_NEAR(recording->played()[1].gainLeft, recording->played()[1].gainRight, 1e-5f);
}

TEST_F(AudioTest, ALoopingSourceRunsWhileEnabled) {
    TestClip();
    GameObject* go = Create("Ambience");
    AudioSource* source = go->AddComponent<AudioSource>();
    source->Configure("audio-test", 0.5f, true, true, false);
    source->Play();
    ASSERT_EQ(recording->played().size(), 1u);
    EXPECT_TRUE(recording->played()[0].loop);
    const uint32_t voice = recording->played()[0].voice;
    go->SetActive(false);
    // Disabling must send exactly one stop, and it must name the voice that the first play
    // returned.
    EXPECT_EQ(recording->stopped(), std::vector<uint32_t>{voice});
    go->SetActive(true); // plays on enable
    // Enabling again starts a second play instead of resuming the stopped voice.
    EXPECT_EQ(recording->played().size(), 2u);
    EXPECT_TRUE(source->isPlaying());
}

// A clip given by its maker is synthesised only once an output that renders sound is chosen, and
// before that output can be asked to play it; a silent run never makes it yet plays it as usual.
TEST(AudioLazyClipTest, SamplesAreMadeOnlyForAnOutputThatRendersThem) {
    Audio::UseSilent();
    int made = 0;
    // The inner lambda copies level, a parameter that is gone once the outer call returns, but
    // refers to made, so that all the makers raise the same counter.
    auto maker = [&made](float level) {
        return [&made, level] {
            ++made;
            return AudioClip{"ignored", std::vector<float>(441, level), 22050};
        };
    };
    const AudioClip* clip = Audio::AddClip("lazy-test", maker(0.5f));
    EXPECT_EQ(made, 0);
    EXPECT_EQ(Audio::FindClip("lazy-test"), clip);
    EXPECT_TRUE(clip->samples.empty());
    EXPECT_NE(Audio::Play(clip), 0u) << "an unmade clip plays to the silent output as if it had samples";
    EXPECT_EQ(Audio::AddClip("lazy-test", maker(0.9f)), clip);
    EXPECT_EQ(made, 0) << "a known name keeps its clip and its maker";

    // Choosing this output runs the waiting maker and fills the clip already handed out, so
    // pointers obtained earlier stay usable.
    RecordingAudio& recording = Audio::UseRecording();
    EXPECT_EQ(made, 1);
    ASSERT_EQ(clip->samples.size(), 441u);
    // The name given to AddClip wins over the one the maker returns, whereas the sample rate comes
    // from the maker.
    EXPECT_EQ(clip->name, "lazy-test");
    EXPECT_EQ(clip->sampleRate, 22050);
    EXPECT_NE(Audio::Play(clip), 0u);
    std::vector<float> stereo(2 * 64);
    recording.Render(stereo.data(), 64);
    EXPECT_GT(stereo[0], 0.1f) << "the output hears the clip's samples";

    // While an output renders sound, a new clip is made at once; switching outputs makes none again.
    Audio::AddClip("lazy-test-2", maker(0.5f));
    EXPECT_EQ(made, 2);
    Audio::UseSilent();
    Audio::UseRecording();
    EXPECT_EQ(made, 2);

    // A maker that yields no samples leaves a clip that never plays.
    const AudioClip* empty = Audio::AddClip("lazy-test-empty", [] { return AudioClip{}; });
    // The recording output is chosen here, so the maker has already run and the clip is known to
    // be empty. An unmade clip, by contrast, does get a voice on the silent output.
    EXPECT_EQ(Audio::Play(empty), 0u);
    Audio::UseSilent();
}

TEST(SynthTest, PartialsAreDeterministicNormalizedAndLoopable) {
    // Each call builds a new Synth, so equal seeds must give equal samples. The tone covers 0 to
    // 0.5 s and the noise 0.25 to 0.75 s, which at 8000 Hz makes 6000 samples.
    auto make = [](uint32_t seed) {
        return Synth(8000, seed)
            .Add(Synth::Tone{.duration = 0.5f, .fromHz = 200.f, .toHz = 400.f, .level = 0.3f})
            .Add(Synth::Noise{
                .start = 0.25f, .duration = 0.5f, .level = 0.3f, .fromCutoffHz = 1000.f, .toCutoffHz = 100.f})
            .Normalize(0.8f);
    };
    const AudioClip a = make(3).Build("a");
    EXPECT_EQ(a.samples, make(3).Build("b").samples);
    EXPECT_NE(a.samples, make(4).Build("c").samples);
    EXPECT_EQ(a.samples.size(), 6000u); // the noise ends at 0.75 s
    EXPECT_NEAR(a.duration(), 0.75f, 1e-4f);
    float peak = 0.f;
    for (float s : a.samples) {
        peak = std::max(peak, std::abs(s));
    }
    EXPECT_NEAR(peak, 0.8f, 1e-5f);

    const AudioClip loop = make(3).MakeLoopable(0.1f).Build("loop");
    // The 0.1 s overlap is 800 samples, folded into the start, so 5200 remain and the first must
    // equal old sample 5200.
    EXPECT_EQ(loop.samples.size(), 6000u - 800u);
    // The seam joins the end to the start: the first sample continues the old tail.
    EXPECT_NEAR(loop.samples[0], a.samples[6000 - 800], 1e-6f);
}

} // namespace
} // namespace meadow
