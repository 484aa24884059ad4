/*
 * Tests the animator's parameters, triggers, layer weights, bounded history and phase-driven
 * events. The first fixtures hold a bare Animator and call Advance by hand with chosen times,
 * which makes phases easy to work out. The scene fixture at the end attaches one to an object and
 * lets frames drive it, covering time scale, disabling and the lifetime of receivers. Records and
 * triggers are stamped with the shared frame counter, so the tests set that counter themselves
 * where stamps matter.
 */
#include "engine/anim/Animator.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace meadow {
namespace {

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // Trigger and history stamps are read from this shared state. A fixed, nonzero start makes
        // the expected frame numbers exact, and TearDown puts it back to 0 for the tests that
        // follow.
        Time::State().frameCount = 100;
    }
    void TearDown() override { Time::State().frameCount = 0; }

    Animator animator;
};

TEST_F(AnimatorTest, HashIsStableAndNamed) {
    // Fixed values: ids computed by game code at start-up must match across runs and builds.
    EXPECT_EQ(Animator::StringToHash("Speed"), 174817312);
    EXPECT_EQ(Animator::StringToHash(""), -2128831035);
    EXPECT_NE(Animator::StringToHash("Slap"), Animator::StringToHash("Fall"));
    EXPECT_EQ(Animator::NameOf(Animator::StringToHash("JumpTrigger")), "JumpTrigger");
    // An id that was not made from a known name has no text to return, so it is shown as a number
    // after a hash sign.
    EXPECT_EQ(Animator::NameOf(12345), "#12345");
}

TEST_F(AnimatorTest, ParametersByIdAndByName) {
    // The string and id overloads address the same parameter, so values are written one way and
    // read back the other.
    const int speed = Animator::StringToHash("Speed");
    animator.SetFloat(speed, 0.7f);
    animator.SetBool("Move", true);
    animator.SetInteger("Skin", 3);
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.7f);
    EXPECT_TRUE(animator.GetBool(Animator::StringToHash("Move")));
    EXPECT_EQ(animator.GetInteger("Skin"), 3);
    animator.SetBool("Move", false);
    EXPECT_FALSE(animator.GetBool("Move"));

    // Unknown parameters read as their defaults and are not created by reading.
    EXPECT_EQ(animator.GetFloat("Nothing"), 0.0f);
    EXPECT_FALSE(animator.GetBool("Nothing"));
    EXPECT_FALSE(animator.HasParameter(Animator::StringToHash("Nothing")));

    // A name used with another type takes the new type and warns.
    Log::Clear();
    animator.SetBool("Speed", true);
    EXPECT_TRUE(Log::Contains("Speed"));
    // Changing the type drops the old value: the float 0.7 set earlier now reads as the default 0.
    EXPECT_EQ(animator.GetFloat(speed), 0.0f);
    EXPECT_TRUE(animator.GetBool(speed));
}

TEST_F(AnimatorTest, TriggerStaysSetUntilConsumedAndCountsEveryFiring) {
    const int slap = Animator::StringToHash("Slap");
    EXPECT_FALSE(animator.IsTriggerSet(slap));
    // A trigger that has not fired reports frame -1, which cannot be confused with a real frame,
    // and consuming it fails.
    EXPECT_EQ(animator.TriggerLastFrame(slap), -1);
    EXPECT_FALSE(animator.ConsumeTrigger(slap));

    animator.SetTrigger(slap);
    Time::State().frameCount = 105;
    animator.SetTrigger("Slap");
    EXPECT_TRUE(animator.IsTriggerSet(slap));
    // The second firing finds the trigger already set, yet still counts. The flag itself does not
    // queue: the single ConsumeTrigger below clears both firings, and a second call returns false.
    EXPECT_EQ(animator.TriggerCount(slap), 2);
    EXPECT_EQ(animator.TriggerLastFrame(slap), 105);

    Time::State().frameCount = 110;
    EXPECT_TRUE(animator.IsTriggerSet(slap)); // frames passing do not clear it
    EXPECT_TRUE(animator.ConsumeTrigger(slap));
    EXPECT_FALSE(animator.IsTriggerSet(slap));
    EXPECT_FALSE(animator.ConsumeTrigger(slap));
    EXPECT_EQ(animator.TriggerCount(slap), 2);

    animator.SetTrigger(slap);
    animator.ResetTrigger(slap);
    EXPECT_FALSE(animator.IsTriggerSet(slap));
    // ResetTrigger clears the flag but leaves the count and the last frame alone, so the firing at
    // frame 110 remains visible.
    EXPECT_EQ(animator.TriggerCount(slap), 3);
    EXPECT_EQ(animator.TriggerLastFrame(slap), 110);
    EXPECT_EQ(animator.CountInHistory(AnimatorRecordKind::Trigger, slap), 3);
    EXPECT_EQ(animator.CountInHistory(AnimatorRecordKind::ConsumeTrigger, slap), 1);
    EXPECT_EQ(animator.CountInHistory(AnimatorRecordKind::ResetTrigger, slap), 1);
}

TEST_F(AnimatorTest, LayerWeights) {
    // Layer 0 starts at full weight. Layers not yet set, and negative indices, read as 0.
    EXPECT_EQ(animator.GetLayerWeight(0), 1.0f);
    EXPECT_EQ(animator.GetLayerWeight(1), 0.0f);
    EXPECT_EQ(animator.GetLayerWeight(-1), 0.0f);
    animator.SetLayerWeight(1, 0.4f);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), 0.4f);
    // Weights are clamped to the range 0 to 1, so 7 becomes 1. Setting layer 3 also brings layer 2
    // into being at weight 0, which is why the count ends at 4.
    animator.SetLayerWeight(3, 7.0f);
    EXPECT_EQ(animator.GetLayerWeight(3), 1.0f);
    EXPECT_EQ(animator.GetLayerWeight(2), 0.0f);
    animator.SetLayerWeight(1, -2.0f);
    EXPECT_EQ(animator.GetLayerWeight(1), 0.0f);
    // A negative layer is ignored on writing and adds nothing to the count.
    animator.SetLayerWeight(-1, 0.5f);
    EXPECT_EQ(animator.layerCount(), 4);
}

TEST_F(AnimatorTest, HistoryKeepsChangesInOrderAndIsBounded) {
    const int speed = Animator::StringToHash("Speed");
    animator.SetFloat(speed, 1.0f);
    animator.SetFloat(speed, 1.0f); // unchanged: not recorded
    Time::State().frameCount = 101;
    animator.SetLayerWeight(1, 0.5f);
    animator.SetTrigger("Fall");
    ASSERT_EQ(animator.history().size(), 3u);
    EXPECT_EQ(animator.history()[0].kind, AnimatorRecordKind::Float);
    EXPECT_EQ(animator.history()[0].id, speed);
    EXPECT_EQ(animator.history()[0].frame, 100u);
    EXPECT_EQ(animator.history()[1].kind, AnimatorRecordKind::LayerWeight);
    EXPECT_EQ(animator.history()[1].id, 1);
    EXPECT_EQ(animator.history()[2].kind, AnimatorRecordKind::Trigger);
    EXPECT_EQ(animator.history()[2].frame, 101u);

    // Each value differs from the one before it, so every call is recorded and the limit is
    // reached. The newest record must survive the trimming.
    for (int i = 0; i < 3000; ++i) {
        animator.SetFloat(speed, static_cast<float>(i));
    }
    EXPECT_EQ(animator.history().size(), Animator::HISTORY_LIMIT);
    EXPECT_EQ(animator.history().back().value, 2999.0f);
    // State does not depend on the bounded history.
    EXPECT_EQ(animator.TriggerCount("Fall"), 1);
}

// The walk cycle fires footsteps at its phases as "Speed" drives it.
class AnimatorCycleTest : public AnimatorTest {
protected:
    // No SetCycle call is made here: "Walk" runs on its default settings, one turn per second at a
    // "Speed" of 1. Tests that need another rate set it themselves.
    void SetUp() override {
        AnimatorTest::SetUp();
        animator.AddEvent("Walk", 0.25f, "PlayLeftLegParticle");
        animator.AddEvent("Walk", 0.75f, "PlayRightLegParticle");
        animator.OnEvent("PlayLeftLegParticle", [this] { calls.push_back("L"); });
        animator.OnEvent("PlayRightLegParticle", [this] { calls.push_back("R"); });
    }
    std::string Calls() const {
        std::string s;
        for (const auto& c : calls) {
            s += c;
        }
        return s;
    }
    std::vector<std::string> calls;
};

TEST_F(AnimatorCycleTest, FootstepsFireAtTheirPhases) {
    animator.SetFloat("Speed", 1.0f);
    // The steps are sums of powers of two, so phases such as 0.375 and 0.75 are exact and can be
    // compared with EXPECT_EQ.
    animator.Advance(0.125f);
    EXPECT_EQ(Calls(), "");
    animator.Advance(0.25f); // crosses 0.25
    EXPECT_EQ(Calls(), "L");
    EXPECT_EQ(animator.GetCyclePhase("Walk"), 0.375f);
    animator.Advance(0.375f); // lands exactly on 0.75: fires once, not again next frame
    EXPECT_EQ(Calls(), "LR");
    animator.Advance(0.125f);
    EXPECT_EQ(Calls(), "LR");
    animator.Advance(0.5f); // wraps past 1 and on to 0.375
    EXPECT_EQ(Calls(), "LRL");
    EXPECT_EQ(animator.GetCyclePhase("Walk"), 0.375f);
    EXPECT_EQ(animator.EventCount("PlayLeftLegParticle"), 2);
    EXPECT_EQ(animator.CountInHistory(AnimatorRecordKind::Event, Animator::StringToHash("PlayRightLegParticle")), 1);
}

TEST_F(AnimatorCycleTest, SpeedScalesTheCycleAndZeroStandsStill) {
    // "Speed" has not been set and reads as 0, so even five seconds leave the phase at 0.
    animator.Advance(5.0f);
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(animator.GetCyclePhase("Walk"), 0.0f);

    // Two and a half turns in one frame: every crossing fires, in order.
    animator.SetFloat("Speed", 5.0f);
    // 5 x 0.5 = 2.5 turns, crossing 0.25, 0.75, 1.25, 1.75 and 2.25 and leaving the phase at 0.5.
    animator.Advance(0.5f);
    EXPECT_EQ(Calls(), "LRLRL");

    calls.clear();
    animator.speed = 0.5f;
    animator.SetCycle("Walk", "Speed", 2.0f);
    animator.Advance(0.1f); // 0.5 + 0.5 x 2 x 5 x 0.1 = 1.0
    EXPECT_EQ(Calls(), "R");
    animator.SetFloat("Speed", -1.0f);
    // 0.5 x 2 x -1 x 0.3 = -0.3, taking the phase from the wrapped 0 back to 0.7. It passes 0.75
    // on the way, but events do not fire when the cycle runs backwards.
    animator.Advance(0.3f);
    EXPECT_EQ(Calls(), "R");
    EXPECT_NEAR(animator.GetCyclePhase("Walk"), 0.7f, 1e-5f);
}

TEST_F(AnimatorCycleTest, EventAtZeroFiresAtTheEndOfEachTurn) {
    // Phase 1 is the same point as phase 0. Going from 0.9 to 1.1 crosses it once, and the start
    // of the first turn does not fire it.
    animator.AddEvent("Walk", 1.0f, "Turn");
    animator.OnEvent("Turn", [this] { calls.push_back("T"); });
    animator.SetFloat("Speed", 1.0f);
    animator.Advance(0.9f);
    EXPECT_EQ(Calls(), "LR");
    animator.Advance(0.2f);
    EXPECT_EQ(Calls(), "LRT");
}

TEST_F(AnimatorCycleTest, HandlersRunInOrderAndMayChangeTheHandlers) {
    // The first firing finishes with the handlers it began with, so the replacement added here is
    // not called until the second one. By then both earlier handlers are gone, and only "new" is
    // appended.
    animator.OnEvent("PlayLeftLegParticle", [this] {
        calls.push_back("2");
        animator.RemoveEventHandlers("PlayLeftLegParticle");
        animator.OnEvent("PlayLeftLegParticle", [this] { calls.push_back("new"); });
    });
    animator.FireEvent("PlayLeftLegParticle");
    EXPECT_EQ(Calls(), "L2");
    animator.FireEvent("PlayLeftLegParticle");
    EXPECT_EQ(Calls(), "L2new");
    // An event with no handler is still counted.
    animator.FireEvent("Nobody");
    EXPECT_EQ(animator.EventCount("Nobody"), 1);
}

} // namespace
} // namespace meadow

namespace meadow {
namespace {

// Plays footsteps from animation events, as the game's receivers do.
class FootstepReceiver : public Behaviour {
public:
    void Start() override {
        auto* animator = GetComponent<Animator>();
        // Passing this as the owner ties the handler to the receiver's life, which matters because
        // the lambda writes to the receiver's members.
        animator->OnEvent("PlayLeftLegParticle", this, [this] { ++left; });
        animator->OnEvent("PlayRightLegParticle", this, [this] { ++right; });
    }
    int left = 0;
    int right = 0;
};

class AnimatorSceneTest : public test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // A power of two keeps the summed frame times exact: 64 frames are one second.
        frameTime = 1.0f / 64.0f;
        GameObject* player = Create("Player");
        GameObject* model = Create("Model", player);
        animator = model->AddComponent<Animator>();
        animator->AddEvent("Walk", 0.25f, "PlayLeftLegParticle");
        animator->AddEvent("Walk", 0.75f, "PlayRightLegParticle");
        receiver = model->AddComponent<FootstepReceiver>();
    }
    Animator* animator = nullptr;
    FootstepReceiver* receiver = nullptr;
};

TEST_F(AnimatorSceneTest, UpdateDrivesTheWalkCycleFromSpeed) {
    Frames(64);
    EXPECT_EQ(receiver->left + receiver->right, 0);

    animator->SetFloat("Speed", 2.0f);
    Frames(64); // two turns in one second
    EXPECT_EQ(receiver->left, 2);
    EXPECT_EQ(receiver->right, 2);
    // At two turns per second a frame covers 1/32 of a turn. The last right step, at 1.75 turns,
    // falls on frame 56 of 64, eight frames before the end.
    EXPECT_EQ(animator->history().back().frame, runtime->time().frameCount - 8); // the last right step

    // A disabled animator holds its phase.
    animator->SetEnabled(false);
    Frames(64);
    EXPECT_EQ(receiver->left, 2);
    animator->SetEnabled(true);
    // 64 frames now amount to half a second of scaled time, which at a speed of 2 is one turn: one
    // more step on each side.
    Time::SetTimeScale(0.5f);
    Frames(64);
    EXPECT_EQ(receiver->left, 3);
    EXPECT_EQ(receiver->right, 3);
}

TEST_F(AnimatorSceneTest, ADestroyedReceiverIsNoLongerCalled) {
    animator->SetFloat("Speed", 1.0f);
    Frames(32);
    EXPECT_EQ(receiver->left, 1);
    Destroy(receiver);
    // The cycle continues from 0.5 to 1.5 turns and crosses the left event again. The count
    // reaches 2 because events are counted without a handler; the receiver pointer must not be
    // read any more.
    Frames(64);
    EXPECT_EQ(animator->EventCount("PlayLeftLegParticle"), 2);
}

} // namespace
} // namespace meadow
