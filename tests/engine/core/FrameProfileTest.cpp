/*
 * Checks how frame time is attributed to named phases by sleeping a known time in each of three
 * places: a behaviour's update, a routine and a scope nested in a system's turn. A sleep lasts at
 * least its requested time, so the checks are mostly lower bounds and do not depend on the
 * machine's speed.
 */
#include "engine/core/FrameProfile.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace meadow {
namespace {

constexpr auto NAP = std::chrono::milliseconds(10);
constexpr double NAP_SECONDS = 0.010;

class Sleeper : public Behaviour {
public:
    void Update() override { std::this_thread::sleep_for(NAP); }
    void Start() override { StartRoutine(Nap()); }

private:
    // Start runs this up to the first wait, in the frame before the profile is attached. Each
    // profiled frame then resumes it for one nap.
    Routine Nap() {
        while (true) {
            std::this_thread::sleep_for(NAP);
            co_await NextFrame{};
        }
    }
};

// Sleeps in its turn only inside a phase of its own.
struct NestingSystem : ISystem {
    void AfterRoutines(float) override {
        FrameProfile::Scope inner(Runtime::Current()->profile(), "inner");
        std::this_thread::sleep_for(NAP);
    }
    const char* profileName() const override { return "nesting"; }
};

TEST(FrameProfile, CountsEachPhaseAndLeavesInnerScopesOutOfTheirTurn) {
    Runtime rt;
    FrameProfile profile;
    rt.AddSystem(std::make_unique<NestingSystem>());
    rt.activeScene()->CreateGameObject("Sleeper")->AddComponent<Sleeper>();
    rt.Frame(1.f / 60.f);
    EXPECT_TRUE(profile.phases().empty()) << "nothing is timed before a profile is attached";

    rt.SetProfile(&profile);
    rt.Frame(1.f / 60.f);
    rt.Frame(1.f / 60.f);
    EXPECT_GE(profile.Seconds("game updates"), 2 * NAP_SECONDS);
    EXPECT_GE(profile.Seconds("routines"), 2 * NAP_SECONDS);
    EXPECT_GE(profile.Seconds("inner"), 2 * NAP_SECONDS);
    EXPECT_LT(profile.Seconds("nesting"), profile.Seconds("inner")) << "the inner scope's time is not the turn's";
    // Three naps per frame over two frames, so at least 0.06 s.
    EXPECT_GE(profile.totalSeconds(), 6 * NAP_SECONDS);

    // Detach before clearing, so that the next frame has nowhere to record and the phases stay
    // empty.
    rt.SetProfile(nullptr);
    profile.Clear();
    rt.Frame(1.f / 60.f);
    EXPECT_TRUE(profile.phases().empty());
}

} // namespace
} // namespace meadow
