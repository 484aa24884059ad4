/*
 * Drives the mixer directly, with no audio device, and checks the samples it writes. Tests push
 * commands into its queue and call Render, which takes them out, applies them and mixes; a pushed
 * command shows no effect before that, so the checks on output and voices follow a Render. The
 * last test runs the ring queue alone, with one thread pushing and another popping.
 */
#include "engine/audio/Mixer.h"
#include "engine/audio/SpscRing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace meadow {
namespace {

// A low rate keeps the numbers small: a clip at this rate and pitch 1 advances one sample per
// frame, so its sample count is also its length in frames.
constexpr int RATE = 1000;

// A clip holding the same value in every sample, so a mix can be read off the output.
AudioClip Constant(float value, int samples, const char* name = "c") {
    return AudioClip{name, std::vector<float>(static_cast<size_t>(samples), value), RATE};
}

// The command holds only the clip's address, so the clip must outlive every Render that may still
// play it. The tests therefore keep clips in local variables.
MixerCommand PlayCommand(uint32_t voice, const AudioClip& clip, float left = 1.f, float right = 1.f, bool loop = false,
                         float pitch = 1.f) {
    MixerCommand c;
    c.kind = MixerCommand::Kind::Play;
    c.voice = voice;
    c.clip = &clip;
    c.gainLeft = left;
    c.gainRight = right;
    c.loop = loop;
    c.pitch = pitch;
    return c;
}

// For SetPaused the value acts as a switch, 1 for on and 0 for off; for SetGain it is the gain
// itself.
MixerCommand Simple(MixerCommand::Kind kind, uint32_t voice = 0, float value = 0.f) {
    MixerCommand c;
    c.kind = kind;
    c.voice = voice;
    c.value = value;
    return c;
}

// The buffer starts at -9, which no mix can produce, so frames that Render skips or adds to cannot
// pass for silence. Frame i has its left sample at 2 * i and its right one at 2 * i + 1.
std::vector<float> Render(Mixer& mixer, int frames) {
    std::vector<float> out(2 * static_cast<size_t>(frames), -9.f);
    mixer.Render(out.data(), frames);
    return out;
}

TEST(MixerTest, VoicesAddUpPerChannelAndTheSumIsClamped) {
    Mixer mixer(8, RATE);
    const AudioClip a = Constant(0.25f, 100);
    const AudioClip b = Constant(0.5f, 100);
    // On the left, voice 1 gives 0.25 and voice 2 gives 0.5 * 0.5 = 0.25; on the right only voice
    // 2 is heard, at 0.5.
    mixer.Push(PlayCommand(1, a, 1.f, 0.f));
    mixer.Push(PlayCommand(2, b, 0.5f, 1.f));
    std::vector<float> out = Render(mixer, 10);
    EXPECT_FLOAT_EQ(out[0], 0.25f + 0.25f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    EXPECT_EQ(mixer.activeVoices(), 2);

    // Loud enough together to pass full scale: the output stays within [-1, 1].
    const AudioClip loud = Constant(0.9f, 100);
    // The first two voices are still sounding, so the left channel adds up to 0.5 + 0.9 + 0.9 =
    // 2.3 before the clamp.
    mixer.Push(PlayCommand(3, loud));
    mixer.Push(PlayCommand(4, loud));
    out = Render(mixer, 4);
    EXPECT_FLOAT_EQ(out[0], 1.f);
    EXPECT_FLOAT_EQ(out[1], 1.f);
}

TEST(MixerTest, AOneShotEndsAndFreesItsVoiceWhileALoopWrapsAround) {
    Mixer mixer(4, RATE);
    AudioClip ramp{"ramp", {0.1f, 0.2f, 0.3f}, RATE};
    mixer.Push(PlayCommand(1, ramp));
    std::vector<float> out = Render(mixer, 5);
    EXPECT_FLOAT_EQ(out[0], 0.1f);
    EXPECT_FLOAT_EQ(out[4], 0.3f);
    EXPECT_FLOAT_EQ(out[6], 0.f); // silence after the clip's end
    EXPECT_EQ(mixer.activeVoices(), 0);

    mixer.Push(PlayCommand(2, ramp, 1.f, 1.f, true));
    out = Render(mixer, 7);
    const std::vector<float> expected = {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(out[2 * i], expected[i]) << i;
    }
    EXPECT_TRUE(mixer.IsPlaying(2));
    mixer.Push(Simple(MixerCommand::Kind::Stop, 2));
    out = Render(mixer, 2);
    EXPECT_FLOAT_EQ(out[0], 0.f);
    EXPECT_FALSE(mixer.IsPlaying(2));
}

TEST(MixerTest, PitchAndSampleRateSetThePlaybackStep) {
    struct Case {
        float pitch;
        int clipRate;
        int framesUntilEnd;
    };
    // 100 samples: twice the pitch, or a clip at half the output rate, change how long they last.
    const std::vector<Case> cases = {{1.f, RATE, 100}, {2.f, RATE, 50}, {0.5f, RATE, 200}, {1.f, RATE / 2, 200}};
    for (const Case& c : cases) {
        Mixer mixer(2, RATE);
        AudioClip clip = Constant(0.5f, 100);
        clip.sampleRate = c.clipRate;
        mixer.Push(PlayCommand(1, clip, 1.f, 1.f, false, c.pitch));
        std::vector<float> out = Render(mixer, 400);
        int heard = 0;
        for (int i = 0; i < 400; ++i) {
            // The clip is never zero, so counting nonzero left samples gives its length. With a
            // step of 0.5 the last frame falls at 99.5, beyond the final sample, and must still
            // sound.
            heard += out[2 * static_cast<size_t>(i)] != 0.f ? 1 : 0;
        }
        EXPECT_EQ(heard, c.framesUntilEnd) << "pitch " << c.pitch << " clip rate " << c.clipRate;
    }
    // Between two samples the value is interpolated.
    Mixer mixer(2, RATE);
    AudioClip ramp{"ramp", {0.f, 1.f, 0.f}, RATE};
    // At half pitch the three frames read positions 0, 0.5 and 1, and the middle one lies halfway
    // between 0 and 1.
    mixer.Push(PlayCommand(1, ramp, 1.f, 1.f, false, 0.5f));
    std::vector<float> out = Render(mixer, 3);
    EXPECT_FLOAT_EQ(out[2], 0.5f);
    EXPECT_FLOAT_EQ(out[4], 1.f);
}

TEST(MixerTest, WhenEveryVoiceIsBusyTheOldestOneShotIsStolen) {
    Mixer mixer(3, RATE);
    const AudioClip clip = Constant(0.1f, 1000);
    const AudioClip loop = Constant(0.1f, 1000, "loop");
    mixer.Push(PlayCommand(1, clip));
    mixer.Push(PlayCommand(2, clip));
    mixer.Push(PlayCommand(3, clip));
    mixer.Push(PlayCommand(4, clip));
    Render(mixer, 1);
    EXPECT_EQ(mixer.activeVoices(), 3);
    EXPECT_FALSE(mixer.IsPlaying(1));
    EXPECT_TRUE(mixer.IsPlaying(2));
    EXPECT_TRUE(mixer.IsPlaying(4));

    // A loop started first (the ambience) outlives the one-shots that come after it.
    Mixer withLoop(3, RATE);
    withLoop.Push(PlayCommand(10, loop, 1.f, 1.f, true));
    // Three slots hold 10, 11 and 12; then 13 replaces 11, 14 replaces 12 and 15 replaces 13,
    // which leaves 10, 14 and 15.
    for (uint32_t v = 11; v <= 15; ++v) {
        withLoop.Push(PlayCommand(v, clip));
    }
    Render(withLoop, 1);
    EXPECT_TRUE(withLoop.IsPlaying(10));
    EXPECT_FALSE(withLoop.IsPlaying(13));
    EXPECT_TRUE(withLoop.IsPlaying(14));
    EXPECT_TRUE(withLoop.IsPlaying(15));

    // With only loops left, the oldest loop goes.
    Mixer loops(2, RATE);
    for (uint32_t v = 20; v <= 22; ++v) {
        loops.Push(PlayCommand(v, loop, 1.f, 1.f, true));
    }
    Render(loops, 1);
    EXPECT_FALSE(loops.IsPlaying(20));
    EXPECT_TRUE(loops.IsPlaying(21));
    EXPECT_TRUE(loops.IsPlaying(22));
}

TEST(MixerTest, PauseHoldsThePlaceAndGainScalesTheMix) {
    Mixer mixer(2, RATE);
    AudioClip ramp{"ramp", {0.1f, 0.2f, 0.3f, 0.4f}, RATE};
    mixer.Push(PlayCommand(1, ramp));
    std::vector<float> out = Render(mixer, 1);
    EXPECT_FLOAT_EQ(out[0], 0.1f);

    // While paused, Render still has to write zeros, and the voice must not advance: the next
    // audible frame is 0.2 * 0.5 = 0.1.
    mixer.Push(Simple(MixerCommand::Kind::SetPaused, 0, 1.f));
    out = Render(mixer, 2);
    EXPECT_FLOAT_EQ(out[0], 0.f);
    EXPECT_FLOAT_EQ(out[3], 0.f);
    EXPECT_TRUE(mixer.paused());

    mixer.Push(Simple(MixerCommand::Kind::SetPaused, 0, 0.f));
    mixer.Push(Simple(MixerCommand::Kind::SetGain, 0, 0.5f));
    out = Render(mixer, 1);
    EXPECT_FLOAT_EQ(out[0], 0.1f); // the second sample, at half gain

    mixer.Push(Simple(MixerCommand::Kind::SetGain, 0, 0.f));
    out = Render(mixer, 1);
    EXPECT_FLOAT_EQ(out[0], 0.f);
    EXPECT_TRUE(mixer.IsPlaying(1)); // muted, not stopped

    mixer.Push(Simple(MixerCommand::Kind::StopAll));
    Render(mixer, 1);
    EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST(MixerTest, CommandsThatCannotPlayAreIgnored) {
    Mixer mixer(2, RATE);
    const AudioClip empty{"empty", {}, RATE};
    const AudioClip clip = Constant(0.5f, 10);
    mixer.Push(PlayCommand(1, empty));
    MixerCommand noClip = PlayCommand(2, clip);
    noClip.clip = nullptr;
    mixer.Push(noClip);
    // A pitch of 0 would never advance and would hold its voice forever. NaN needs its own case
    // because it compares false with everything, so a plain "pitch <= 0" check would let it
    // through.
    mixer.Push(PlayCommand(3, clip, 1.f, 1.f, false, 0.f));
    mixer.Push(PlayCommand(4, clip, 1.f, 1.f, false, std::nanf("")));
    std::vector<float> out = Render(mixer, 4);
    EXPECT_EQ(mixer.activeVoices(), 0);
    EXPECT_FLOAT_EQ(out[0], 0.f);
}

TEST(MixerTest, AFullQueueRefusesCommandsUntilTheAudioThreadTakesThem) {
    Mixer mixer(2, RATE);
    const AudioClip clip = Constant(0.5f, 10);
    size_t accepted = 0;
    // Nothing renders during this loop, so the queue fills up and Push returns false. One slot
    // fewer than COMMAND_SLOTS is usable, as in a ring that keeps one empty to tell full from
    // empty.
    while (mixer.Push(PlayCommand(1, clip))) {
        ++accepted;
    }
    EXPECT_EQ(accepted, Mixer::COMMAND_SLOTS - 1);
    Render(mixer, 1);
    EXPECT_TRUE(mixer.Push(PlayCommand(2, clip)));
}

// One thread produces while another consumes: every value arrives once, in order.
TEST(SpscRingTest, HandsEveryValueOverInOrderAcrossThreads) {
    // With room for at most 64 values against 200000 sent, the ring wraps around thousands of
    // times.
    SpscRing<uint32_t, 64> ring;
    constexpr uint32_t COUNT = 200000;
    std::thread producer([&] {
        // The counter moves on only after a successful push, so a value refused by a full ring is
        // tried again instead of lost.
        for (uint32_t i = 1; i <= COUNT;) {
            if (ring.Push(i)) {
                ++i;
            } else {
                std::this_thread::yield();
            }
        }
    });
    uint32_t expected = 1;
    bool ordered = true;
    while (expected <= COUNT) {
        uint32_t v = 0;
        if (ring.Pop(v)) {
            // Once false, this stays false, so a single misplaced value is remembered until the
            // check after the loop.
            ordered = ordered && v == expected;
            ++expected;
        } else {
            std::this_thread::yield();
        }
    }
    // The thread must be joined before the ring it uses goes out of scope. With the producer
    // finished, an empty ring also proves that no value was delivered twice.
    producer.join();
    EXPECT_TRUE(ordered);
    uint32_t extra = 0;
    EXPECT_FALSE(ring.Pop(extra));
}

} // namespace
} // namespace meadow
