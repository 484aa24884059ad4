#include "app/Bot.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSystem.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/FloatingJoystick.h"
#include "game/player/CameraMovement.h"
#include "game/player/PlayerController.h"
#include "support/FarmScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace meadow {
namespace {

constexpr float FRAME = 1.f / 60.f;

// Added after the scene's components, so it runs after the camera rig in every late update.
class OffsetProbe : public Behaviour {
public:
    CameraMovement* rig = nullptr;
    Transform* player = nullptr;
    int lateUpdates = 0;
    int misses = 0;
    void LateUpdate() override {
        ++lateUpdates;
        // Exactly: the rig places the camera by this very sum.
        if (transform()->position() != player->position() + rig->GetZoomedOffset()) {
            ++misses;
        }
    }
};

class WalkAcross : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(test::StartFarmScene(runtime, error)) << error;
        bot = std::make_unique<app::Bot>(*runtime);
    }
    void TearDown() override {
        bot.reset();
        runtime.reset();
        Input::Reset();
    }

    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<app::Bot> bot;
};

TEST_F(WalkAcross, BotWalksTwentyUnitsAcrossTheViewInTimeWithTheCameraAtItsOffset) {
    runtime->Frame(FRAME); // the composition root initialises the scene in its first frame
    PlayerController* player = FindObjectOfType<PlayerController>();
    CameraMovement* rig = FindObjectOfType<CameraMovement>();
    Camera* camera = Camera::main();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(rig, nullptr);
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(rig->gameObject(), camera->gameObject());
    ASSERT_NE(player->GetMovement(), nullptr) << "initialised by the composition root";
    auto* probe = camera->gameObject()->AddComponent<OffsetProbe>();
    probe->rig = rig;
    probe->player = player->transform();
    runtime->Frame(FRAME);

    // Across the view: along the camera's right on the ground.
    Vector3 right = camera->transform()->right();
    right = Normalized(Vector3(right.x, 0.f, right.z));
    const Vector3 start = player->transform()->position();
    const Vector3 target = start + right * 20.f;
    const float arriveRadius = 0.3f;

    int frames = 0;
    while (!bot->WalkTo(target, arriveRadius) && frames < 600) {
        runtime->Frame(FRAME);
        ++frames;
    }
    const float seconds = static_cast<float>(frames) * FRAME;
    // 6 units/s over the distance to the arrival circle, plus the smoothing of the direction (its
    // lerp at 20/s of 0.02 s steps lags 1.5 steps) and the frame the joystick takes to read it.
    const float expected = (20.f - arriveRadius) / 6.f + 1.5f * 0.02f + FRAME;
    EXPECT_NEAR(seconds, expected, 2.f * FRAME) << frames << " frames";
    EXPECT_LT(SqrHorizontalDistance(player->transform()->position(), target), arriveRadius * arriveRadius);

    // The stick is let go: the figure glides to a stop near the target, still heading there.
    for (int i = 0; i < 40; ++i) {
        runtime->Frame(FRAME);
    }
    EXPECT_FALSE(player->IsMoving());
    EXPECT_LT(SqrHorizontalDistance(player->transform()->position(), target), 0.6f * 0.6f);
    EXPECT_GT(glm::dot(player->transform()->forward(), right), 0.99f);

    EXPECT_GT(probe->lateUpdates, frames);
    EXPECT_EQ(probe->misses, 0) << "the camera is at exactly the offset in every late update";
}

TEST_F(WalkAcross, IslandEdgesHoldThePlayerAndTheGroundTakesDownwardRays) {
    runtime->Frame(FRAME);
    PlayerController* player = FindObjectOfType<PlayerController>();
    ASSERT_NE(player, nullptr);
    const Vector3 start = player->transform()->position();
    const uint32_t ground = LayerMask::GetMask("Ground");
    EXPECT_TRUE(Physics::Raycast(start + Vector3(0.f, 5.f, 0.f), Vec3::down, 10.f, ground));
    // Push towards points far beyond each side; the figure stops at the edge, on the ground.
    const Vector3 beyond[] = {{80.f, 0.f, 0.f}, {0.f, 0.f, 80.f}, {-80.f, 0.f, -80.f}};
    for (const Vector3& far : beyond) {
        for (int i = 0; i < 900 && !bot->WalkTo(far, 0.5f); ++i) {
            runtime->Frame(FRAME);
        }
        const Vector3 at = player->transform()->position();
        EXPECT_NEAR(at.y, start.y, 0.05f) << "still standing on the island";
        EXPECT_TRUE(Physics::Raycast(at + Vector3(0.f, 5.f, 0.f), Vec3::down, 10.f, ground)) << at.x << ", " << at.z;
        EXPECT_GT(SqrHorizontalDistance(at, start), 15.f * 15.f) << "it did walk to the edge";
    }
}

TEST_F(WalkAcross, ThumbOnTheLowerScreenDrivesThePlayersJoystick) {
    runtime->Frame(FRAME);
    auto* joystick = FindObjectOfType<FloatingJoystick>();
    PlayerController* player = FindObjectOfType<PlayerController>();
    ASSERT_NE(joystick, nullptr);
    ASSERT_NE(player, nullptr);
    const Vector3 start = player->transform()->position();
    // A drag to the right by more than the radius: full stick right, held.
    ScriptedInput& script = runtime->GetSystem<ScriptedInputSystem>()->script;
    const Vector2 press{270.f, 800.f};
    script.Drag(press, press + Vector2(200.f, 0.f), 10, 0, false);
    for (int i = 0; i < 60; ++i) {
        runtime->Frame(FRAME);
    }
    EXPECT_TRUE(joystick->IsDragging());
    EXPECT_NEAR(joystick->Horizontal(), 1.f, 1e-3f);
    EXPECT_NEAR(joystick->Vertical(), 0.f, 1e-3f);
    EXPECT_GT(player->transform()->position().x - start.x, 3.f) << "walked right, across the view";
    script.PointerUp(press + Vector2(200.f, 0.f));
    runtime->Frame(FRAME);
    EXPECT_FALSE(joystick->IsDragging());
}

TEST(BotStick, TurnsTheWorldDirectionBackByTheCameraHeading) {
    struct Case {
        Vector3 world;
        float yaw;
        Vector2 stick;
    };
    const Case cases[] = {
        {{0, 0, 1}, 0.f, {0, 1}},    {{1, 0, 0}, 0.f, {1, 0}},   {{1, 0, 0}, 90.f, {0, 1}},
        {{0, 0, -1}, 180.f, {0, 1}}, {{0, 0, 5}, -90.f, {1, 0}}, {{1, 3, 1}, 45.f, {0, 1}},
    };
    for (const Case& c : cases) {
        const Vector2 s = app::Bot::StickFor(c.world, c.yaw);
        EXPECT_NEAR(s.x, c.stick.x, 1e-5f) << c.yaw;
        EXPECT_NEAR(s.y, c.stick.y, 1e-5f) << c.yaw;
    }
}

} // namespace
} // namespace meadow
