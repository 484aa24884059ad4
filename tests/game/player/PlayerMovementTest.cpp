/*
 * Checks how the stick becomes velocity, heading and animation speed, frame by frame and over
 * longer walks. The set-up makes a frame as long as a physics step and initialises the player, so
 * expected values can be worked out by counting frames. The smoothed direction closes 0.4 of its
 * remaining gap per step, and most tests first run enough frames for it to settle before they
 * measure. Tables of cases call Rebuild between rows, which brings back the starting position, the
 * base speed and an empty scene without walls.
 */
#include "PlayerFixture.h"

#include "engine/assets/Assets.h"

#include "game/player/CharacterMovement.h"

#include <cmath>
#include <vector>

namespace meadow::test {
namespace {

// One physics step per frame, so every frame is one step of the movement law.
class PlayerMovement : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        frameTime = 0.02f;
        InitPlayer();
    }

    Vector3 HorizontalVelocity() const {
        // Height is dropped so that gravity and floor contact do not enter the comparison.
        Vector3 v = body->velocity();
        v.y = 0.f;
        return v;
    }
};

TEST_F(PlayerMovement, FullStickWalksAtSpeedTimesStep) {
    struct Case {
        int upgrades;
        float unitsPerSecond;
    };
    // 300 x 0.02 s = 6 units/s; one upgrade of +60 gives 7.2.
    for (const Case& c : {Case{0, 6.f}, Case{1, 7.2f}, Case{2, 8.4f}}) {
        SCOPED_TRACE(c.upgrades);
        for (int i = 0; i < c.upgrades; ++i) {
            // Bought after the player was initialised, so the new speed has to reach a player that
            // is already running. Two upgrades give (300 + 120) x 0.02 = 8.4.
            BuySpeed();
        }
        Stick(0.f, 1.f);
        // After 60 steps the remaining gap is 0.6 to the power of about 60, far below the
        // tolerances used here.
        Frames(60);
        EXPECT_FALSE(player->isWork());
        EXPECT_NEAR(HorizontalVelocity().z, c.unitsPerSecond, 1e-3f);
        EXPECT_NEAR(HorizontalVelocity().x, 0.f, 1e-5f);
        const float z = PlayerPosition().z;
        Frames(50);
        EXPECT_NEAR(PlayerPosition().z - z, c.unitsPerSecond, 1e-2f) << "one second of walking";
        // The animation value is a share of full speed, so it is 1 at each upgrade level.
        EXPECT_NEAR(animator->GetFloat(CharacterAnimation::SPEED), 1.f, 1e-4f);
        EXPECT_TRUE(player->IsMoving());
        Rebuild();
    }
}

TEST_F(PlayerMovement, VelocityIsExactlyTheSmoothedDirectionEveryStep) {
    Stick(1.f, 0.f);
    Frames(1); // the joystick reads the stick in this frame's Update
    Vector3 expected(0.f);
    for (int step = 0; step < 10; ++step) {
        // 20 x 0.02 closes 0.4 of the gap: the direction runs 0.4, 0.64, 0.784, and the velocity
        // 2.4, 3.84, 4.704.
        expected = Lerp(expected, Vec3::right, 20.f * 0.02f);
        Frames(1);
        const Vector3 v = HorizontalVelocity();
        EXPECT_NEAR(v.x, expected.x * 6.f, 1e-4f) << "step " << step;
        EXPECT_NEAR(v.z, 0.f, 1e-5f);
        EXPECT_NEAR(animator->GetFloat(CharacterAnimation::SPEED), Magnitude(expected), 1e-5f);
    }
}

// The walk cycle follows the speed the body really makes: pushing straight into a wall it stands,
// sliding along one at an angle it walks slower, and walking away it runs at full speed again.
TEST_F(PlayerMovement, AnimationFollowsTheSpeedTheBodyMakesAgainstAWall) {
    // Pushing straight at the wall leaves no speed. On the diagonal only the sideways part, 0.707,
    // survives, and the stick pulled back gives full speed. The looser tolerances belong to the
    // rows in contact with the wall.
    struct Case {
        Vector2 stick;
        float speed;
        float tolerance;
    };
    const std::vector<Case> cases = {
        {{0.f, 1.f}, 0.f, 0.05f},
        {{0.70710678f, 0.70710678f}, 0.70710678f, 0.08f},
        {{0.f, -1.f}, 1.f, 1e-4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stick.x);
        // A wall across the way 2 m ahead of the player (+z).
        GameObject* wall = Create("Wall");
        wall->transform()->SetPosition({0.f, 1.f, 2.5f});
        wall->AddComponent<BoxCollider>()->SetSize({40.f, 2.f, 0.2f});
        Stick(0.f, 1.f);
        Frames(60); // long enough to reach the wall and lean on it
        // The wall's near face is at 2.5 - 0.1 = 2.4. A player beyond it would make the rest of
        // the row meaningless.
        ASSERT_LT(PlayerPosition().z, 2.4f);
        Stick(c.stick.x, c.stick.y);
        Frames(30);
        // Moving here means that the stick is pushed, so it stays true even while the wall holds
        // the body still.
        EXPECT_TRUE(player->IsMoving());
        EXPECT_NEAR(animator->GetFloat(CharacterAnimation::SPEED), c.speed, c.tolerance);
        Rebuild();
    }
}

TEST_F(PlayerMovement, ReleasedStickGlidesToAStopWithoutTurning) {
    Stick(1.f, 0.f);
    Frames(40);
    const Vector3 heading = player->transform()->forward();
    EXPECT_NEAR(heading.x, 1.f, 1e-3f);
    Stick(0.f, 0.f);
    Frames(2); // the last step with input, then the first without
    EXPECT_FALSE(player->IsMoving());
    float lastSpeed = animator->GetFloat(CharacterAnimation::SPEED);
    float lastX = PlayerPosition().x;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        const float s = animator->GetFloat(CharacterAnimation::SPEED);
        EXPECT_LT(s, lastSpeed) << "\"Speed\" falls smoothly";
        EXPECT_GE(PlayerPosition().x, lastX) << "no bounce back";
        lastSpeed = s;
        lastX = PlayerPosition().x;
        EXPECT_NEAR(player->transform()->forward().x, 1.f, 1e-3f) << "keeps its heading";
    }
    // Thirty steps that each keep 0.6 of the speed leave about 2e-7 of it.
    EXPECT_LT(lastSpeed, 1e-5f);
    EXPECT_NEAR(HorizontalVelocity().x, 0.f, 1e-4f);
    const float stopped = PlayerPosition().x;
    Frames(20);
    EXPECT_NEAR(PlayerPosition().x, stopped, 1e-4f) << "no inertia of its own";
}

TEST_F(PlayerMovement, StickIsReadRelativeToTheCameraHeading) {
    struct Case {
        float yaw;
        Vector2 stick;
    };
    const Case cases[] = {{0.f, {0.f, 1.f}},   {90.f, {0.f, 1.f}}, {180.f, {0.f, 1.f}},
                          {-45.f, {0.f, 1.f}}, {30.f, {1.f, 0.f}}, {200.f, {-0.6f, -0.8f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        // A tilted camera: only its heading counts.
        camera->transform()->SetEulerAngles({55.f, c.yaw, 0.f});
        // The tilt shortens the horizontal part of the forward vector, so it is flattened and
        // brought back to length 1. Otherwise the expected walk would come out too short.
        const Vector3 cameraForward =
            Normalized(Vector3(camera->transform()->forward().x, 0.f, camera->transform()->forward().z));
        const Vector3 cameraRight =
            Normalized(Vector3(camera->transform()->right().x, 0.f, camera->transform()->right().z));
        // Each stick in the table has length 1, so the player should cover 6 units in the 50
        // frames measured below.
        const Vector3 wanted = cameraRight * c.stick.x + cameraForward * c.stick.y;
        Stick(c.stick.x, c.stick.y);
        Frames(40);
        const Vector3 start = PlayerPosition();
        Frames(50);
        Vector3 walked = PlayerPosition() - start;
        walked.y = 0.f;
        EXPECT_NEAR(walked.x, wanted.x * 6.f, 2e-2f);
        EXPECT_NEAR(walked.z, wanted.z * 6.f, 2e-2f);
        const Vector3 f = player->transform()->forward();
        EXPECT_NEAR(glm::dot(f, Normalized(wanted)), 1.f, 1e-3f) << "faces where it walks";
        Rebuild();
    }
}

TEST_F(PlayerMovement, PushingUpWalksAwayFromTheCamera) {
    camera->transform()->SetEulerAngles({50.f, 135.f, 0.f});
    camera->transform()->SetPosition(PlayerPosition() - camera->transform()->forward() * 15.f);
    Stick(0.f, 1.f);
    const float before = SqrHorizontalDistance(PlayerPosition(), camera->transform()->position());
    Frames(60);
    const float after = SqrHorizontalDistance(PlayerPosition(), camera->transform()->position());
    EXPECT_GT(after, before);
    // Sixty frames at 6 units/s make 7.2. One frame, 0.12, is lost before the joystick's reading
    // reaches the player. Easing in loses 0.6 + 0.36 + ... = 1.5 steps of 0.12, which is 0.18, so
    // 6.9 remains.
    EXPECT_NEAR(std::sqrt(after) - std::sqrt(before), 6.f * 1.2f - 0.18f - 0.12f, 0.05f)
        << "straight away along the camera's heading";
}

TEST_F(PlayerMovement, ScriptedStateLeavesBodyAndSpeedAlone) {
    Stick(0.f, 1.f);
    Frames(20);
    player->SetPlayerInputAvailable(false);
    EXPECT_TRUE(capsule->isTrigger());
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(player->IsCanCut());
    // 0.25 is neither standing nor full walking, so any write by the controller would show. The
    // stick is still pushed forward during these frames.
    animator->SetFloat(CharacterAnimation::SPEED, 0.25f); // a scripted sequence sets it itself
    const Vector3 at = PlayerPosition();
    Frames(20);
    EXPECT_FLOAT_EQ(animator->GetFloat(CharacterAnimation::SPEED), 0.25f);
    EXPECT_TRUE(Approximately(PlayerPosition(), at, 1e-5f)) << "the joystick no longer drives it";

    player->SetPlayerInputAvailable(true);
    EXPECT_FALSE(capsule->isTrigger());
    EXPECT_FALSE(body->isKinematic());
    Frames(30);
    EXPECT_GT(PlayerPosition().z, at.z + 1.f);
}

TEST_F(PlayerMovement, FreezeLocksPositionsAndReleaseKeepsRotationsFrozen) {
    player->SetRBFreeze(true);
    EXPECT_EQ(body->constraints(), RigidBodyConstraints::FreezeAll);
    // Release must go back to frozen rotations and not to no constraints, or contacts could tip
    // the capsule over.
    player->SetRBFreeze(false);
    EXPECT_EQ(body->constraints(), RigidBodyConstraints::FreezeRotation);
}

TEST_F(PlayerMovement, CutPositionsFollowTheCutPoint) {
    Stick(1.f, 0.f);
    Frames(30);
    const Vector3 cut = cutPoint->transform()->position();
    EXPECT_EQ(player->GetCutPositionV3(), cut);
    // The flat positions take x and z, so the second component is the world's z and not its
    // height.
    EXPECT_EQ(player->GetCutPositionV2(), Vector2(cut.x, cut.z));
    const Vector3 p = PlayerPosition();
    EXPECT_EQ(player->GetPlayerPositionV2(), Vector2(p.x, p.z));
    EXPECT_EQ(player->GetCutPoint(), cutPoint->transform());
}

} // namespace
} // namespace meadow::test

namespace meadow::test {
namespace {

// The speed upgrades stop at a level whose speed still meets the walls: faster than about 3000 a
// 20 cm wall no longer holds the player. Checked with the project's definitions.
TEST_F(PlayerMovement, AtTheTopSpeedLevelThePlayerStillStopsAtAThinWall) {
    // The loaded definition is used in place of the fixture's 300 + 60, so a change to its top
    // level or step is tested here as well.
    auto* definition = Assets::Load<UpgradeData>("UpgradePlayerSpeed");
    ASSERT_NE(definition, nullptr);
    ASSERT_GT(definition->MaxLevel, 0) << "the speed must have a top level";
    const int top =
        UpgradeData::ValueAtLevel(definition->DefaultValue, definition->ValueUpgradeStep, definition->MaxLevel);
    for (float thickness : {0.2f, 1.f}) {
        SCOPED_TRACE(thickness);
        Rebuild();
        GameObject* wall = Create("Wall");
        wall->transform()->SetPosition({0.f, 1.5f, 3.f});
        wall->AddComponent<BoxCollider>()->SetSize({20.f, 3.f, thickness});
        // Set after Rebuild, which puts the value back to 300. The map is then reset, the
        // container initialised again and the player after it, so that he takes up the top speed.
        speed.DefaultValue = top;
        container.UpgradeTypeMap.reset();
        container.Init();
        InitPlayer();
        Stick(0.f, 1.f);
        Seconds(2.f);
        // The limit is the near face of the wall: 2.9 for 0.2 thick, 2.5 for 1 thick. At a speed
        // of 3000 a step covers 3000 x 0.02 x 0.02 = 1.2 units, more than the thin wall's depth,
        // so a body could pass it between two steps.
        EXPECT_LT(PlayerPosition().z, 3.f - thickness / 2.f) << "at " << top;
    }
}

} // namespace
} // namespace meadow::test
