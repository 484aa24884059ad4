#include "game/audio/SoundBank.h"
#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudio.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace meadow {
namespace {

// Every sound has its own clip, audible, within full scale and short, but the ambient loop.
TEST(SoundBankTest, EverySoundIsAShortAudibleClipOfItsOwn) {
    // The samples are made for an output that renders them.
    Audio::UseRecording();
    SoundBank::Load();
    std::set<std::string> names;
    for (int i = 0; i <= static_cast<int>(GameSound::Ambient); ++i) {
        const auto sound = static_cast<GameSound>(i);
        const AudioClip* clip = SoundBank::Clip(sound);
        ASSERT_NE(clip, nullptr) << i;
        EXPECT_EQ(clip->name, SoundBank::Name(sound));
        EXPECT_EQ(Audio::FindClip(clip->name), clip);
        names.insert(clip->name);
        float peak = 0.f;
        bool finite = true;
        for (float s : clip->samples) {
            finite = finite && std::isfinite(s);
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_TRUE(finite) << clip->name;
        EXPECT_GT(peak, 0.05f) << clip->name;
        EXPECT_LE(peak, 1.f) << clip->name;
        if (sound == GameSound::Ambient) {
            EXPECT_GT(clip->duration(), 4.f);
        } else {
            EXPECT_GT(clip->duration(), 0.02f) << clip->name;
            EXPECT_LT(clip->duration(), 1.5f) << clip->name;
        }
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(GameSound::Ambient) + 1);
    // A second load keeps the same clips.
    const AudioClip* cut = SoundBank::Clip(GameSound::Cut);
    SoundBank::Load();
    EXPECT_EQ(SoundBank::Clip(GameSound::Cut), cut);
    Audio::UseSilent();
}

class SoundBankPlayTest : public test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        SoundBank::Load();
        recording = &Audio::UseRecording();
    }
    void TearDown() override {
        Audio::UseSilent();
        SceneFixture::TearDown();
    }
    RecordingAudio* recording = nullptr;
};

// A field cuts many plants a frame: one swish within the sound's interval, the next after it.
// Sounds without an interval (the payment ticks) always play.
TEST_F(SoundBankPlayTest, BurstsWithinTheIntervalPlayOnce) {
    const char* cut = SoundBank::Name(GameSound::Cut);
    for (int i = 0; i < 10; ++i) {
        SoundBank::PlayAt(GameSound::Cut, Vec3::zero);
    }
    EXPECT_EQ(recording->Count(cut), 1);
    Seconds(SoundBank::MinInterval(GameSound::Cut) + 0.05f);
    SoundBank::PlayAt(GameSound::Cut, Vec3::zero);
    EXPECT_EQ(recording->Count(cut), 2);

    for (int i = 0; i < 5; ++i) {
        SoundBank::Play(GameSound::PayTick);
    }
    EXPECT_EQ(recording->Count(SoundBank::Name(GameSound::PayTick)), 5);
}

} // namespace
} // namespace meadow
