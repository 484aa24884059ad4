/*
 * Runs tweens on a real Runtime, frame by frame, and checks positions, callbacks and handles along
 * the way. The Tweens functions start a tween and return a handle used to configure, pause,
 * restart or kill it, while Runtime::Frame moves time forward. Frames last 1/16 s, so a tween of
 * 0.5 s takes eight of them and expected values are simple fractions of the distance. Much of the
 * coverage concerns lifetime: handles that outlive their tween, destroyed targets, and callbacks
 * that kill or create tweens.
 */
#include "engine/anim/Easing.h"
#include "engine/anim/TweenSystem.h"
#include "engine/anim/Tweens.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace meadow {
namespace {

// A power of two, so the frame times add up exactly to the tween lengths used below.
constexpr float DT = 1.0f / 16.0f;

// Compares each component separately with an absolute tolerance, so a failure shows which axis is
// off.
void ExpectVec(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // With a linear default, the value after n frames is the plain fraction of the way. The
        // setting is global, hence the reset in TearDown.
        Easing::SetDefaultEase(Ease::Linear);
        go = runtime.activeScene()->CreateGameObject("Box");
        t = go->transform();
    }
    void TearDown() override { Easing::SetDefaultEase(Ease::OutQuad); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime.Frame(DT);
        }
    }
    // The returned callback holds a reference, so the counter must outlive any tween that may
    // still call it.
    std::function<void()> Count(int& counter) {
        return [&counter] { ++counter; };
    }

    Runtime runtime;
    GameObject* go = nullptr;
    Transform* t = nullptr;
};

TEST_F(TweenTest, MovesOverItsDurationAndCompletesOnce) {
    int done = 0;
    Tween tw = Tweens::DoMove(t, {8, 0, 0}, 0.5f).OnComplete(Count(done));
    EXPECT_TRUE(tw.IsActive());
    EXPECT_TRUE(tw.IsPlaying());
    Frames(4);
    ExpectVec(t->position(), {4, 0, 0});
    Frames(3);
    // Seven of eight frames have passed; the completion must wait for the last one.
    EXPECT_EQ(done, 0);
    Frames(1);
    ExpectVec(t->position(), {8, 0, 0});
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(tw.IsActive());
    Frames(10);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
    // A dead handle is harmless.
    tw.Kill(true);
    tw.Restart();
    tw.SetEase(Ease::OutBack).SetLoops(3);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, TweensWithoutAnEaseUseTheDefault) {
    Easing::SetDefaultEase(Ease::OutQuad);
    Tweens::DoMoveX(t, 8.0f, 0.5f);
    Tween explicitLinear = Tweens::DoLocalMoveZ(t, 8.0f, 0.5f).SetEase(Ease::Linear);
    Frames(4);
    // Halfway in time, OutQuad gives 0.75, hence 0.75 x 8 = 6, while the explicitly linear tween
    // is at 4.
    EXPECT_FLOAT_EQ(t->position().x, 6.0f);
    EXPECT_FLOAT_EQ(t->position().z, 4.0f);
}

TEST_F(TweenTest, SingleAxisLeavesTheOtherAxesToOtherMovers) {
    GameObject* parent = runtime.activeScene()->CreateGameObject("Parent");
    parent->transform()->SetPosition({0, 10, 0});
    t->SetParent(parent->transform(), false);
    Tweens::DoLocalMoveY(t, 2.0f, 0.5f);
    // One tween works in local space and the other in world space, under a parent raised by 10.
    // Each must write its own axis alone, or it would undo the other tween and the z change made
    // between frames.
    Tweens::DoMoveX(t, 4.0f, 0.5f);
    Frames(4);
    t->SetLocalPosition(t->localPosition() + Vector3(0, 0, 1)); // someone else moves z
    Frames(4);
    ExpectVec(t->localPosition(), {4, 2, 1});
    ExpectVec(t->position(), {4, 12, 1});
}

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
    int done = 0;
    Tween quiet = Tweens::DoMove(t, {8, 0, 0}, 0.5f).OnComplete(Count(done));
    Frames(2);
    quiet.Kill();
    Frames(8);
    EXPECT_EQ(done, 0);
    // A plain kill leaves the object where it was, here after 2 of 8 frames, and does not call the
    // completion.
    ExpectVec(t->position(), {2, 0, 0});
    EXPECT_FALSE(quiet.IsActive());

    Tween finished = Tweens::DoScale(t, 3.0f, 0.5f).OnComplete(Count(done));
    Frames(1);
    // Killing with completion first jumps to the end value and calls the callback. The second such
    // call below finds a dead handle and does nothing.
    finished.Kill(true);
    EXPECT_EQ(done, 1);
    ExpectVec(t->localScale(), {3, 3, 3});
    finished.Kill(true);
    Frames(10);
    EXPECT_EQ(done, 1);

    // Completing by hand calls the completion once, also when killed with completion afterwards.
    Tween manual = Tweens::DoMoveY(t, 5.0f, 0.5f).SetAutoKill(false).OnComplete(Count(done));
    // Auto-kill is off, so the tween is still alive after Complete and Kill(true) really reaches
    // it. The count goes from 1 to 2, not 3.
    manual.Complete();
    manual.Kill(true);
    EXPECT_EQ(done, 2);
    EXPECT_FLOAT_EQ(t->position().y, 5.0f);
}

TEST_F(TweenTest, FromAppliesTheStartAtOnce) {
    t->SetLocalScale({2, 2, 2});
    Tweens::DoScale(t, 2.0f, 0.5f).From(0.0f);
    ExpectVec(t->localScale(), {0, 0, 0}); // before any frame
    Frames(4);
    ExpectVec(t->localScale(), {1, 1, 1});
    Frames(4);
    ExpectVec(t->localScale(), {2, 2, 2});

    // From(): the given value becomes the start, the current one the end.
    t->SetLocalPosition({0, 3, 0});
    Tweens::DoLocalMoveY(t, -5.0f, 0.5f).From();
    // The start is applied within the From call itself, without waiting for a frame, so the object
    // does not show its old pose first.
    EXPECT_FLOAT_EQ(t->localPosition().y, -5.0f);
    Frames(8);
    EXPECT_FLOAT_EQ(t->localPosition().y, 3.0f);

    // A start value of another kind is refused, not misread.
    Log::Clear();
    // The tween animates a single float, so a Vector2 cannot be its start; the call logs a warning
    // and y stays as it was.
    Tweens::DoLocalMoveY(t, 1.0f, 0.5f).From(Vector2(1, 1));
    EXPECT_TRUE(Log::Contains("From"));
    EXPECT_FLOAT_EQ(t->localPosition().y, 3.0f);
}

TEST_F(TweenTest, FromWithDelayHoldsTheStartDuringTheDelay) {
    Tweens::DoMoveX(t, 4.0f, 0.25f).From(-4.0f).SetDelay(0.25f);
    EXPECT_FLOAT_EQ(t->position().x, -4.0f);
    Frames(4);
    EXPECT_FLOAT_EQ(t->position().x, -4.0f);
    // The four delay frames are over, and two of the four moving frames take x halfway from -4 to
    // 4, which is 0.
    Frames(2);
    EXPECT_FLOAT_EQ(t->position().x, 0.0f);
}

// One looping setup with the positions expected on the way. A pass lasts four frames, so there are
// 4 x loops - 1 samples, and the closing frame is checked separately.
struct LoopCase {
    LoopType type;
    int loops;
    // x after each quarter of the tween's single pass, over all passes.
    std::vector<float> samples;
    // Where x rests after the last pass: an even number of yoyo passes ends at the start, an odd
    // number at the target, and three incremental passes of 8 reach 24.
    float final;
};

TEST_F(TweenTest, LoopsRestartYoyoIncremental) {
    // On a restart boundary the sample is 0, not 8: the frame that ends a pass already shows the
    // start of the next. The last pass has no successor and so keeps its end value.
    const LoopCase cases[] = {
        {LoopType::Restart, 3, {2, 4, 6, 0 /*wrapped*/, 2, 4, 6, 0, 2, 4, 6}, 8},
        {LoopType::Yoyo, 2, {2, 4, 6, 8, 6, 4, 2}, 0},
        {LoopType::Yoyo, 3, {2, 4, 6, 8, 6, 4, 2, 0, 2, 4, 6}, 8},
        {LoopType::Incremental, 3, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22}, 24},
    };
    for (const LoopCase& c : cases) {
        // The tween reads its start from the current position, so each case has to begin from 0.
        t->SetPosition({0, 0, 0});
        int done = 0;
        Tweens::DoMoveX(t, 8.0f, 0.25f).SetLoops(c.loops, c.type).OnComplete(Count(done));
        for (size_t i = 0; i < c.samples.size(); ++i) {
            Frames(1);
            EXPECT_FLOAT_EQ(t->position().x, c.samples[i]) << static_cast<int>(c.type) << " frame " << i;
        }
        EXPECT_EQ(done, 0);
        Frames(1);
        EXPECT_FLOAT_EQ(t->position().x, c.final) << static_cast<int>(c.type);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(Tweens::ActiveCount(), 0u);
    }
}

TEST_F(TweenTest, InfiniteLoopRunsUntilKilled) {
    int done = 0;
    Tween loop = Tweens::DoMoveX(t, 1.0f, 0.125f).SetLoops(-1, LoopType::Yoyo).OnComplete(Count(done));
    // 1000 frames are 62.5 s, or 500 passes, without the completion being called. A loop count of
    // -1 has no last pass.
    Frames(1000);
    EXPECT_TRUE(loop.IsPlaying());
    EXPECT_EQ(done, 0);
    loop.Kill();
    EXPECT_FALSE(loop.IsActive());
    Frames(1);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, DelayWaitsAndTheStartIsReadAfterIt) {
    Tweens::DoMoveX(t, 10.0f, 0.25f).SetDelay(0.25f);
    Frames(3);
    EXPECT_FLOAT_EQ(t->position().x, 0.0f);
    t->SetPosition({6, 0, 0}); // moved during the delay: the tween starts from here
    // The fourth frame uses up the delay exactly, leaving no time for movement. The next two cover
    // half of the way from 6 to 10.
    Frames(1);
    EXPECT_FLOAT_EQ(t->position().x, 6.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(t->position().x, 8.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(t->position().x, 10.0f);
}

TEST_F(TweenTest, RelativeMovesAndRotatesByTheValue) {
    t->SetPosition({2, 0, 0});
    Tweens::DoMove(t, {1, 1, 0}, 0.25f).SetRelative();
    // A relative spin goes the whole turn, not the shortest way to the same pose.
    Tweens::DoLocalRotate(t, {0, 360, 0}, 0.25f).SetRelative();
    Frames(2);
    // Half of the 360 degree turn points backwards. Interpolating between the start and end
    // rotations would show no movement at all, since they are the same pose.
    ExpectVec(t->forward(), {0, 0, -1});
    Frames(2);
    ExpectVec(t->position(), {3, 1, 0});
    ExpectVec(t->forward(), {0, 0, 1});
}

TEST_F(TweenTest, RotateTakesTheShortestWay) {
    t->SetEulerAngles({0, 350, 0});
    Tweens::DoRotate(t, {0, 10, 0}, 0.25f);
    Frames(2);
    ExpectVec(t->forward(), {0, 0, 1}); // through yaw 0, not 180
    Frames(2);
    ExpectVec(t->forward(), Euler(0, 10, 0) * Vec3::forward);

    // OutBack overshoots past the target angle and settles on it.
    t->SetLocalRotation(IdentityQuat());
    Tweens::DoLocalRotate(t, {-80, 0, 0}, 1.0f).SetEase(Ease::OutBack);
    float most = 0.0f;
    for (int i = 0; i < 16; ++i) {
        Frames(1);
        most = std::max(most, Angle(IdentityQuat(), t->localRotation()));
    }
    // An overshoot of about ten percent on 80 degrees peaks near 88, so passing 85 shows that the
    // rotation is not clamped at its target.
    EXPECT_GT(most, 85.0f);
    EXPECT_NEAR(Angle(t->localRotation(), Euler(-80, 0, 0)), 0.0f, 0.05f);
}

TEST_F(TweenTest, TargetDestroyedKillsTheTweenQuietly) {
    int done = 0;
    float value = 0.0f;
    Tween move = Tweens::DoMove(t, {8, 0, 0}, 0.5f).OnComplete(Count(done));
    Tween shake = Tweens::DoShakeRotation(t, 0.5f, {5, 5, 5}).OnComplete(Count(done));
    Tween generic = Tweens::DoFloat([&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 0.5f, go)
                        .OnComplete(Count(done));
    // The float tween has no transform of its own; passing go as its last argument is what ties it
    // to the object. Two of eight frames bring the value to 0.25, where it must stay.
    Frames(2);
    Destroy(go);
    EXPECT_FALSE(move.IsActive()); // at once, though the object lives until the end of the frame
    // Asking for completion on a tween whose target is gone must neither move anything nor call
    // the callback.
    move.Kill(true);
    shake.Complete();
    Frames(10);
    EXPECT_EQ(done, 0);
    EXPECT_FLOAT_EQ(value, 0.25f);
    EXPECT_FALSE(generic.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, AutoKillOffKeepsTheTweenForRestart) {
    int done = 0;
    Tween pop = Tweens::DoScale(t, 2.0f, 0.25f).From(0.0f).SetAutoKill(false).OnComplete(Count(done));
    Frames(4);
    EXPECT_EQ(done, 1);
    // With auto-kill off, a finished tween is complete and no longer playing but still active, so
    // the handle can restart it.
    EXPECT_TRUE(pop.IsActive());
    EXPECT_TRUE(pop.IsComplete());
    EXPECT_FALSE(pop.IsPlaying());
    Frames(4);
    EXPECT_EQ(done, 1);

    pop.Restart();
    // Restart puts the start value back immediately, as From did, and the second run calls the
    // completion again.
    ExpectVec(t->localScale(), {0, 0, 0});
    EXPECT_TRUE(pop.IsPlaying());
    Frames(2);
    ExpectVec(t->localScale(), {1, 1, 1});
    Frames(2);
    EXPECT_EQ(done, 2);
    pop.Kill();
    EXPECT_FALSE(pop.IsActive());
}

TEST_F(TweenTest, KillingFromCallbacksIsSafe) {
    std::vector<std::string> calls;
    Tween other = Tweens::DoMoveY(t, 1.0f, 0.5f).OnComplete([&] { calls.push_back("other"); });
    // Declared before it is assigned because the callback captures it by reference and kills it
    // through the same handle. The captured locals must stay in scope while the frames run.
    Tween self;
    self = Tweens::DoMoveX(t, 1.0f, 0.25f).SetAutoKill(false).OnComplete([&] {
        calls.push_back("self");
        other.Kill();
        self.Kill(true); // already complete: no second call
        // Started from a completion: first step next frame.
        Tweens::DoMoveZ(t, 1.0f, 0.25f).OnComplete([&] { calls.push_back("late"); });
    });
    Frames(4);
    ASSERT_EQ(calls, std::vector<std::string>{"self"});
    EXPECT_FALSE(self.IsActive());
    // The tween created inside the completion has not taken a step in that same frame, so z is
    // still 0. It finishes four frames later.
    EXPECT_FLOAT_EQ(t->position().z, 0.0f);
    Frames(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "late"}));
    // The other tween had made 4 of its 8 steps when it was killed, and stays at 0.5.
    EXPECT_FLOAT_EQ(t->position().y, 0.5f);

    // A completion that kills every tween, its own included.
    int done = 0;
    Tweens::DoMoveX(t, 3.0f, 0.5f).OnComplete(Count(done));
    Tweens::DoMoveY(t, 3.0f, 0.125f).OnComplete([&] { runtime.GetSystem<TweenSystem>()->KillAll(); });
    // KillAll runs from the second frame's completion, long before the eight-frame tween would
    // finish, so its callback is not called.
    Frames(10);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, PauseUnscaledAndCurveEase) {
    Tween paused = Tweens::DoMoveX(t, 8.0f, 0.5f);
    paused.Pause();
    Frames(4);
    EXPECT_FLOAT_EQ(t->position().x, 0.0f);
    paused.Play();
    // Paused frames do not count towards the duration: four playing frames out of eight give half
    // the distance.
    Frames(4);
    EXPECT_FLOAT_EQ(t->position().x, 4.0f);
    paused.Kill();

    Time::SetTimeScale(0.0f);
    float scaled = 0.0f;
    float real = 0.0f;
    Tweens::DoFloat([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 0.25f);
    Tweens::DoFloat([&] { return real; }, [&](float v) { real = v; }, 1.0f, 0.25f).SetUpdate(true);
    Frames(2);
    // With time scale 0, the ordinary tween stands still while the one set with SetUpdate(true)
    // runs on unscaled time and is halfway after two frames.
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(real, 0.5f);
    Time::SetTimeScale(1.0f);

    // A curve as the ease: the hill goes out and comes back.
    Tweens::DoLocalMoveY(t, 2.0f, 0.5f).SetEase(AnimationCurve::Hill());
    // The hill curve is 1 at half time and 0 at the end, so y reaches 2 and returns to 0. A curve
    // used as an ease need not finish on the target.
    Frames(4);
    EXPECT_FLOAT_EQ(t->localPosition().y, 2.0f);
    Frames(4);
    EXPECT_FLOAT_EQ(t->localPosition().y, 0.0f);
}

TEST_F(TweenTest, GenericValueKinds) {
    Vector2 size{100, 50};
    Color colour = Colors::white;
    Tweens::DoVector2([&] { return size; }, [&](const Vector2& v) { size = v; }, {100, 42.5f}, 0.25f);
    Tweens::DoColor([&] { return colour; }, [&](const Color& c) { colour = c; }, {0.5f, 0.5f, 0.5f, 0.0f}, 0.25f)
        .From(Colors::black);
    // The getter supplied white, but From replaces the start with black and writes it through the
    // setter before any frame.
    EXPECT_EQ(colour, Colors::black);
    Frames(2);
    EXPECT_FLOAT_EQ(size.y, 46.25f);
    EXPECT_FLOAT_EQ(colour.r, 0.25f);
    EXPECT_FLOAT_EQ(colour.a, 0.5f);
    Frames(2);
    EXPECT_EQ(size, Vector2(100, 42.5f));
    EXPECT_EQ(colour, Color(0.5f, 0.5f, 0.5f, 0.0f));
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndReturnsToThePose) {
    const Quaternion rest = Euler(0, 30, 0);
    const Vector3 strength{0, 2, 3.5f};
    // Runs both shakes from a given seed and returns the angle after each frame, so whole runs can
    // be compared. Rotation and position are reset first, because the shake works around the pose
    // it finds.
    auto run = [&](uint64_t seed) {
        Random::InitState(seed);
        t->SetLocalRotation(rest);
        t->SetLocalPosition({1, 1, 1});
        int done = 0;
        Tweens::DoShakeRotation(t, 0.5f, strength, 11, 30.0f, true).OnComplete(Count(done));
        Tweens::DoShakePosition(t, 0.5f, {0.5f, 0, 0}, 10, 90.0f, false);
        std::vector<float> angles;
        bool moved = false;
        for (int i = 0; i < 8; ++i) {
            Frames(1);
            const float a = Angle(rest, t->localRotation());
            EXPECT_LE(a, 4.1f); // |(0, 2, 3.5)| bounds every offset
            EXPECT_LE(std::fabs(t->localPosition().x - 1.0f), 0.5001f);
            EXPECT_FLOAT_EQ(t->localPosition().y, 1.0f);
            // Guards against a shake that passes the upper bounds simply by not moving.
            moved = moved || a > 0.5f;
            angles.push_back(a);
        }
        EXPECT_TRUE(moved);
        EXPECT_EQ(done, 1);
        // After the eighth frame the tweens are done, and no leftover offset may remain in either
        // rotation or position.
        EXPECT_NEAR(Angle(rest, t->localRotation()), 0.0f, 0.01f);
        ExpectVec(t->localPosition(), {1, 1, 1});
        return angles;
    };
    // Same seed, same shake.
    EXPECT_EQ(run(7), run(7));
    // A different seed must change the motion; otherwise the equality above could hold for a shake
    // that ignores its random source.
    EXPECT_NE(run(7), run(8));
}

TEST_F(TweenTest, PunchSwingsAlongItsVectorAndSettles) {
    Tweens::DoPunchScale(t, {0.5f, 0.5f, 0.5f}, 0.5f, 4, 1.0f);
    float most = 1.0f;
    float least = 1.0f;
    for (int i = 0; i < 8; ++i) {
        Frames(1);
        most = std::max(most, t->localScale().x);
        least = std::min(least, t->localScale().x);
        EXPECT_FLOAT_EQ(t->localScale().x, t->localScale().z);
    }
    // Both bounds are needed: the punch has to swing past the rest scale in each direction, not
    // just rise and fall back.
    EXPECT_GT(most, 1.2f);
    EXPECT_LT(least, 0.9f);
    ExpectVec(t->localScale(), {1, 1, 1});
}

// Records a node's x in Update and in LateUpdate.
class PhaseProbe : public Behaviour {
public:
    // Keeps the x seen in each phase in separate lists, so the two can be compared frame by frame.
    void Update() override { update.push_back(transform()->position().x); }
    void LateUpdate() override { late.push_back(transform()->position().x); }
    std::vector<float> update;
    std::vector<float> late;
};

TEST_F(TweenTest, TweensAdvanceBetweenUpdateAndLateUpdate) {
    auto* probe = go->AddComponent<PhaseProbe>();
    Tweens::DoMoveX(t, 8.0f, 0.5f);
    Frames(2);
    // x moves 1 unit per frame. Update still sees the value from before the frame's step and
    // LateUpdate the value after it, which places the tween step between them.
    EXPECT_EQ(probe->update, (std::vector<float>{0, 1}));
    EXPECT_EQ(probe->late, (std::vector<float>{1, 2}));
}

// Uses plain TEST, so no fixture creates a Runtime. Starting a tween then yields an inactive
// handle instead of failing, and a null transform gives the same result.
TEST(TweenWithoutRuntime, ReturnsAnEmptyHandle) {
    Log::SetEcho(false);
    Tween tw = Tweens::DoFloat([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_FALSE(Tweens::DoMove(nullptr, {1, 1, 1}, 1.0f).IsActive());
}

} // namespace
} // namespace meadow
