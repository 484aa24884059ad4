/*
 * Checks how a character's limbs follow its animator: a walk swing taken from the cycle phase and
 * speed, arms raised by a layer weight, legs raised by a sitting bool, and an arm handed over to
 * HandsIK. Most tests set animator values, step frames and compare limb rotations with PhaseSwing,
 * which computes the expected angle from the animator's current state. It therefore has to be
 * called after the frames whose result is compared. The last test covers CharacterAnimation, the
 * wrapper that writes those animator values, without a pose or frames.
 */
#include "game/characters/CharacterPose.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/characters/CharacterAnimation.h"
#include "game/characters/HandsIK.h"
#include "support/SceneFixture.h"
#include "support/SetField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace meadow::test {
namespace {

// A figure of primitives as any character has one: a model with the animator (a walk cycle driven
// by "Speed"), hip and shoulder nodes, and a tool its right hand may hold.
class CharacterPoseTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        figure = Create("Figure");
        // The animator sits on a child while the pose goes on the figure itself, and AddPose sets
        // no field for it, so the pose has to find it.
        animator = Create("Model", figure)->AddComponent<Animator>();
        animator->SetCycle("Walk", "Speed", 1.f);
        leftLeg = Limb("LeftLeg", {-0.2f, 0.9f, 0.f});
        rightLeg = Limb("RightLeg", {0.2f, 0.9f, 0.f});
        leftArm = Limb("LeftArm", {-0.4f, 1.4f, 0.f});
        rightArm = Limb("RightArm", {0.4f, 1.4f, 0.f});
        tool = Create("Tool", figure)->transform();
        // Low and in front of the figure: from the right shoulder it lies along (-0.4, -1.2, 1),
        // so a hanging arm must clearly turn to point at it.
        tool->SetLocalPosition({0.f, 0.2f, 1.f});
    }

    Transform* Limb(const std::string& name, Vector3 at) {
        Transform* t = Create(name, figure)->transform();
        t->SetLocalPosition(at);
        return t;
    }

    // A pose wired to every limb; sitting names the bool that sits it down, if any.
    CharacterPose* AddPose(const std::string& sitting = "") {
        scene()->BeginConstruction();
        auto* pose = figure->AddComponent<CharacterPose>();
        EXPECT_TRUE(SetField(*pose, "_leftLeg", leftLeg));
        EXPECT_TRUE(SetField(*pose, "_rightLeg", rightLeg));
        EXPECT_TRUE(SetField(*pose, "_leftArm", leftArm));
        EXPECT_TRUE(SetField(*pose, "_rightArm", rightArm));
        EXPECT_TRUE(SetField(*pose, "_sittingParameter", sitting));
        scene()->EndConstruction();
        return pose;
    }

    // Whether the limb is turned by exactly that many degrees about its local X.
    static ::testing::AssertionResult Pitched(const Transform* limb, float degrees) {
        // The dot product of two unit quaternions is the cosine of half the angle between them,
        // and its absolute value is taken because q and -q are the same turn. The limit below
        // allows about 0.16 degrees. Unlike a comparison of Euler angles, this also holds at -90
        // degrees and notices a turn about another axis.
        const float d = std::fabs(glm::dot(limb->localRotation(), Euler(degrees, 0.f, 0.f)));
        if (d > 1.f - 1e-6f) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << limb->gameObject()->name() << " is at "
                                             << EulerAngles(limb->localRotation()).x << ", not " << degrees;
    }
    // Uses the same Swing function as the expected pose, so tests built on it check signs,
    // amplitudes and wiring; the formula has its own test below.
    float PhaseSwing(float amplitude) const {
        return CharacterPose::Swing(animator->GetCyclePhase("Walk"), animator->GetFloat("Speed"), amplitude);
    }

    GameObject* figure = nullptr;
    Animator* animator = nullptr;
    Transform* leftLeg = nullptr;
    Transform* rightLeg = nullptr;
    Transform* leftArm = nullptr;
    Transform* rightArm = nullptr;
    Transform* tool = nullptr;
};

TEST_F(CharacterPoseTest, SwingFollowsThePhaseAndIsScaledByTheSpeedUpToOne) {
    EXPECT_NEAR(CharacterPose::Swing(0.25f, 1.f, 30.f), 30.f, 1e-4f);
    // Three quarters through the cycle the sine is -1, so half speed gives -1 * 0.5 * 30 = -15. In
    // the next case speed 3 counts as 1.
    EXPECT_NEAR(CharacterPose::Swing(0.75f, 0.5f, 30.f), -15.f, 1e-4f);
    EXPECT_NEAR(CharacterPose::Swing(0.25f, 3.f, 30.f), 30.f, 1e-4f);
    EXPECT_NEAR(CharacterPose::Swing(0.f, 1.f, 30.f), 0.f, 1e-4f);
}

TEST_F(CharacterPoseTest, WalkingSwingsLegsAgainstEachOtherAndArmsAgainstTheLegs) {
    AddPose();
    animator->SetFloat("Speed", 1.f);
    Frames(10);
    const float legs = PhaseSwing(35.f);
    const float arms = PhaseSwing(30.f);
    ASSERT_GT(std::fabs(legs), 1.f) << "the cycle has moved on";
    // Each arm goes with the opposite leg: the left arm has the sign of the right leg, with 30
    // degrees of swing against the legs' 35.
    EXPECT_TRUE(Pitched(leftLeg, legs));
    EXPECT_TRUE(Pitched(rightLeg, -legs));
    EXPECT_TRUE(Pitched(leftArm, -arms));
    EXPECT_TRUE(Pitched(rightArm, arms));

    // Standing still: every limb at rest.
    animator->SetFloat("Speed", 0.f);
    // One frame is enough, since speed scales the swing directly and 0 leaves nothing to ease out.
    Frames(1);
    for (const Transform* limb : {leftLeg, rightLeg, leftArm, rightArm}) {
        EXPECT_TRUE(Pitched(limb, 0.f));
    }
}

// The lifting layer (sawing, carrying) raises both arms forward and stills their swing.
TEST_F(CharacterPoseTest, TheLiftingLayerRaisesTheArms) {
    AddPose();
    animator->SetFloat("Speed", 1.f);
    animator->SetLayerWeight(CharacterAnimation::SAWING_LAYER, 1.f);
    Frames(10);
    EXPECT_TRUE(Pitched(leftArm, -70.f));
    EXPECT_TRUE(Pitched(rightArm, -70.f));
    animator->SetLayerWeight(CharacterAnimation::SAWING_LAYER, 0.5f);
    Frames(1);
    // At half weight the two motions blend: the raise is -70 * 0.5 = -35 and the swing keeps the
    // remaining half.
    const float arms = PhaseSwing(30.f) * 0.5f;
    EXPECT_TRUE(Pitched(rightArm, -35.f + arms));
}

TEST_F(CharacterPoseTest, SittingRaisesTheLegsAndStillsTheLimbs) {
    AddPose("IsSitting");
    // Speed stays at 1 throughout, so limbs held still while sitting show that the bool overrides
    // the walk, and the legs can rejoin the cycle one frame after it clears.
    animator->SetFloat("Speed", 1.f);
    animator->SetBool("IsSitting", true);
    Frames(10);
    EXPECT_TRUE(Pitched(leftLeg, -90.f));
    EXPECT_TRUE(Pitched(rightLeg, -90.f));
    EXPECT_TRUE(Pitched(leftArm, 0.f));
    animator->SetBool("IsSitting", false);
    Frames(1);
    EXPECT_TRUE(Pitched(leftLeg, PhaseSwing(35.f)));
}

TEST_F(CharacterPoseTest, HandsPointAtTheToolOnlyWhileEnabledAndThePoseLeavesThemThere) {
    scene()->BeginConstruction();
    auto* ik = figure->AddComponent<HandsIK>();
    ASSERT_TRUE(SetField(*ik, "_rightArm", rightArm));
    ASSERT_TRUE(SetField(*ik, "_rightTarget", tool));
    scene()->EndConstruction();
    CharacterPose* pose = AddPose();
    // Set after AddPose, which does not wire this field, but before the first frame.
    ASSERT_TRUE(SetField(*pose, "_handsIK", ik));
    const Quaternion rest = rightArm->localRotation();
    // With a walking speed the pose would swing this arm if it did not leave it to the hands.
    animator->SetFloat("Speed", 1.f);
    Frames(5);
    // An arm hangs along its local down axis, so turning that axis into world space gives the
    // direction it points in. Both vectors have unit length, and a dot product of 1 means they
    // agree.
    const Vector3 hang = rightArm->rotation() * Vec3::down;
    const Vector3 toTool = Normalized(tool->position() - rightArm->position());
    EXPECT_NEAR(glm::dot(hang, toTool), 1.f, 1e-4f);

    ik->SetEnabled(false);
    // No frame runs in between: disabling must itself put back the exact rotation from before the
    // first frame.
    EXPECT_EQ(rightArm->localRotation(), rest);
}

TEST_F(CharacterPoseTest, TheAnimationWrapperSetsTheNamedParameters) {
    auto* anim = figure->AddComponent<CharacterAnimation>();
    anim->Init(animator);
    anim->SetIsMoving(true);
    EXPECT_EQ(animator->GetFloat("Speed"), 1.f);
    anim->SetIsMoving(false);
    EXPECT_EQ(anim->GetSpeedBlendTreeValue(), 0.f);
    anim->SetSawingActive(true);
    // The layer is given by number here, so moving sawing to another index in the wrapper breaks
    // this line.
    EXPECT_EQ(animator->GetLayerWeight(1), 1.f);
    anim->SetSawingLayerWeight(0.4f);
    EXPECT_FLOAT_EQ(anim->GetSawingLayerWeight(), 0.4f);

    anim->SetIsJumpingToTractor(true);
    EXPECT_TRUE(animator->GetBool("IsJumpedToTractor"));
    EXPECT_EQ(animator->TriggerCount("JumpToTractorTrigger"), 1);
    anim->SetIsJumpingToTractor(false);
    EXPECT_FALSE(animator->GetBool("IsJumpedToTractor"));
    EXPECT_EQ(animator->TriggerCount("JumpToTractorTrigger"), 1) << "only raising it fires the trigger";
    anim->Falling();
    anim->Slap();
    // The animator's trigger is named "Fall" although the method is Falling; the strings have to
    // match the animator's parameters exactly.
    EXPECT_EQ(animator->TriggerCount("Fall"), 1);
    EXPECT_EQ(animator->TriggerCount("Slap"), 1);
}

} // namespace
} // namespace meadow::test
