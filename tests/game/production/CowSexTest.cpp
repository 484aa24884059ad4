// The staged breeding scene of the real Farm scene, through its keyboard trigger.
#include "game/production/CowSex.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/ScriptedInputSystem.h"
#include "engine/render/ParticleEffect.h"
#include "game/player/CameraMovement.h"
#include "support/FarmScene.h"
#include "support/SetField.h"

#include <gtest/gtest.h>

namespace meadow {
namespace {

constexpr float FRAME = 1.f / 60.f;

class CowSexTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(test::StartFarmScene(runtime, error)) << error;
        input = &runtime->GetOrAddSystem<ScriptedInputSystem>()->script;
        stage = FindObjectOfType<CowSex>();
        ASSERT_NE(stage, nullptr);
        camera = FindObjectOfType<CameraMovement>();
        ASSERT_NE(camera, nullptr);
        cow1 = Find("Left/Cow");
        cow2 = Find("Right/Cow");
        calf = Find("Calf");
        ASSERT_TRUE(cow1 && cow2 && calf);
    }
    void TearDown() override { runtime.reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime->Frame(FRAME);
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(s / FRAME + 0.5f)); }
    GameObject* Find(const std::string& path) const {
        Transform* at = stage->transform();
        size_t start = 0;
        while (at && start <= path.size()) {
            const size_t slash = path.find('/', start);
            const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            Transform* next = nullptr;
            for (Transform* c : at->children()) {
                next = c->gameObject()->name() == name ? c : next;
            }
            at = next;
            if (slash == std::string::npos) {
                break;
            }
            start = slash + 1;
        }
        return at ? at->gameObject() : nullptr;
    }
    static int Looks(GameObject* cow) {
        return cow->GetComponent<Animator>()->CountInHistory(AnimatorRecordKind::Trigger,
                                                             Animator::StringToHash("Look"));
    }
    static float X(GameObject* cow) { return cow->transform()->localPosition().x; }

    std::unique_ptr<Runtime> runtime;
    ScriptedInput* input = nullptr;
    CowSex* stage = nullptr;
    CameraMovement* camera = nullptr;
    GameObject* cow1 = nullptr;
    GameObject* cow2 = nullptr;
    GameObject* calf = nullptr;
};

// One press of B plays the scene once: the camera flies to its pose, the cows look up one after
// the other with a heart each, step apart over the move time and back in a fifth of it, the calf
// pops in with a burst, and after the hold the camera comes back to the player.
TEST_F(CowSexTest, OnePressPlaysTheSceneOnceAndTheCameraComesBack) {
    for (const float move : {1.f, 2.f}) {
        SCOPED_TRACE(move);
        TearDown();
        SetUp();
        Frames(2); // the loading frame and one more
        ASSERT_TRUE(test::SetField(*stage, "_moveDuration", move));
        const Vector3 followed = camera->transform()->position();
        input->HoldKey(Key::B, 1);
        Frames(1);
        EXPECT_FALSE(camera->IsFollowing());
        EXPECT_EQ(Looks(cow1), 0) << "a frame after the camera starts";
        Frames(1);
        EXPECT_EQ(Looks(cow1), 1);
        EXPECT_EQ(Looks(cow2), 0);
        EXPECT_TRUE(Find("Left/Heart")->GetComponent<ParticleEffect>()->isPlaying());
        Seconds(0.5f);
        EXPECT_EQ(Looks(cow2), 1);
        EXPECT_TRUE(Find("Right/Heart")->GetComponent<ParticleEffect>()->isPlaying());
        Seconds(0.5f + move - 0.05f);
        EXPECT_LT(X(cow1), -0.7f);
        EXPECT_GT(X(cow2), 0.7f);
        Seconds(0.1f);
        EXPECT_GT(X(cow1), -0.8f) << "on the way back";
        EXPECT_FALSE(calf->activeSelf());
        Seconds(move / 5.f);
        EXPECT_NEAR(X(cow1), 0.f, 1e-3f);
        EXPECT_NEAR(X(cow2), 0.f, 1e-3f);
        EXPECT_TRUE(calf->activeSelf());
        EXPECT_TRUE(Find("Burst")->GetComponent<ParticleEffect>()->isPlaying());
        EXPECT_GT(glm::length(camera->transform()->position() - followed), 3.f) << "at the scene's pose";
        EXPECT_EQ(Looks(cow1), 1) << "one run";

        Seconds(1.5f + camera->durationForCowSex() + 0.1f);
        EXPECT_TRUE(camera->IsFollowing());
        ASSERT_NE(camera->GetCurrentTarget(), nullptr);
        const Vector3 behind = camera->GetCurrentTarget()->position() + camera->GetZoomedOffset();
        EXPECT_LT(glm::length(camera->transform()->position() - behind), 0.01f) << "back behind the player";
        EXPECT_TRUE(calf->activeSelf()) << "the calf stays";
    }
}

// Every frame the key is held starts a run of its own.
TEST_F(CowSexTest, HoldingTheKeyStartsARunPerFrame) {
    Frames(2);
    input->HoldKey(Key::B, 3);
    Seconds(0.2f);
    EXPECT_EQ(Looks(cow1), 3);
}

// S walks the farmer back; it starts nothing beside the barn.
TEST_F(CowSexTest, WalkingBackWithTheKeyboardPlaysNothing) {
    Frames(2);
    input->HoldKey(Key::S, 30);
    Seconds(1.f);
    EXPECT_EQ(Looks(cow1), 0);
    EXPECT_TRUE(camera->IsFollowing());
}

} // namespace
} // namespace meadow
