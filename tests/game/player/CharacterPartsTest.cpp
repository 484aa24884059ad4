/*
 * Tests the turning and braking of the movement component and the footstep events of the animator,
 * apart from the player controller. The controller is not initialised here, and the tests call the
 * parts directly and check the result at once, without running frames.
 */
#include "PlayerFixture.h"

#include "engine/render/ParticleEffect.h"
#include "game/player/AnimationsEvents.h"
#include "game/player/CharacterMovement.h"

namespace meadow::test {
namespace {

using CharacterParts = PlayerFixture;

TEST_F(CharacterParts, RotationTurnsTheBodyNodeAtOnceOrEased) {
    auto* movement = player->gameObject()->AddComponent<CharacterMovement>();
    movement->Init(body);
    movement->Rotation(Vec3::right, false);
    EXPECT_TRUE(Approximately(player->transform()->forward(), Vec3::right, 1e-5f));
    // Eased: 20/s of a 0.05 s frame is a full step, of 0.01 s a fifth.
    runtime->time().deltaTime = 0.01f;
    movement->Rotation(Vec3::forward, true);
    // The blend is linear and then brought back to unit length: (0.8, 0, 0.2) becomes about
    // (0.970, 0, 0.243). That is a turn of 14 degrees, where a spherical blend would give 18.
    const Vector3 expected = Normalized(Lerp(Vec3::right, Vec3::forward, 0.2f));
    EXPECT_TRUE(Approximately(player->transform()->forward(), expected, 1e-5f));
    // No direction keeps the heading.
    movement->Rotation(Vec3::zero, false);
    EXPECT_TRUE(Approximately(player->transform()->forward(), expected, 1e-5f));
}

TEST_F(CharacterParts, SlowdownEasesTheVelocityByTheStepLength) {
    auto* movement = player->gameObject()->AddComponent<CharacterMovement>();
    movement->Init(body);
    body->SetVelocity({0.f, 0.f, 4.f});
    movement->SlowdownVelosity(10.f); // 0.02 s x 10 = a fifth of the way to rest
    EXPECT_NEAR(body->velocity().z, 3.2f, 1e-5f);
    EXPECT_NEAR(movement->GetVelocity(), 3.2f, 1e-5f);
    movement->ResetVelosity();
    EXPECT_EQ(movement->GetVelocity(), 0.f);
}

TEST_F(CharacterParts, FootstepEventsPlayLeftThenRightEffect) {
    GameObject* model = animator->gameObject();
    GameObject* left = Create("LeftPuff", model);
    GameObject* right = Create("RightPuff", model);
    auto* leftFx = left->AddComponent<ParticleEffect>();
    auto* rightFx = right->AddComponent<ParticleEffect>();
    leftFx->settings().playOnAwake = false;
    rightFx->settings().playOnAwake = false;
    // With the start flag cleared and the effect stopped, only the fired event can make isPlaying
    // true.
    leftFx->Stop();
    rightFx->Stop();

    scene()->BeginConstruction();
    auto* events = model->AddComponent<AnimationsEvents>();
    // The order of the list matters: the first effect belongs to the left leg, the second to the
    // right.
    ASSERT_TRUE(SetField(*events, "_particles", std::vector<ParticleEffect*>{leftFx, rightFx}));
    scene()->EndConstruction();

    animator->FireEvent("PlayLeftLegParticle");
    EXPECT_TRUE(leftFx->isPlaying());
    EXPECT_FALSE(rightFx->isPlaying());
    animator->FireEvent("PlayRightLegParticle");
    EXPECT_TRUE(rightFx->isPlaying());

    // Without effects the events do nothing.
    GameObject* bare = Create("Bare");
    auto* bareAnimator = bare->AddComponent<Animator>();
    bare->AddComponent<AnimationsEvents>();
    // There is nothing to compare here; the test passes if both events return without a crash.
    bareAnimator->FireEvent("PlayLeftLegParticle");
    bareAnimator->FireEvent("PlayRightLegParticle");
}

} // namespace
} // namespace meadow::test
