/*
 * Steers an animal's pose through animator bools and triggers, steps the scene, then reads the
 * outcome from node rotations, the torso's height and eating(). SetUp builds the nodes, and
 * AddPose wires them into the pose as a cow or a hen before frames run. The static functions Peck
 * and HeadPitch are checked on plain numbers; the other tests sample the moving pose at chosen
 * moments, so their waits have to fit the lengths of its gestures.
 */
#include "game/characters/AnimalPose.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "support/SceneFixture.h"
#include "support/SetField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace meadow::test {
namespace {

// An animal of primitives as the barns have them: the animator on the model, a torso that
// breathes, head and tail pivots on it and four legs.
class AnimalPoseTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        model = Create("Cow");
        animator = model->AddComponent<Animator>();
        torso = Node("Torso", model, {0.f, 0.f, 0.f});
        head = Node("Head", torso->gameObject(), {0.f, 1.3f, 0.9f});
        tail = Node("Tail", torso->gameObject(), {0.f, 1.4f, -0.8f});
        // The order runs round the body, so adjacent indices are neighbouring legs while 0 and 2,
        // like 1 and 3, are diagonal pairs. The walking test depends on it.
        for (const char* name : {"LegFL", "LegFR", "LegBR", "LegBL"}) {
            legs.push_back(Node(name, model, {0.f, 0.75f, 0.f}));
        }
    }

    Transform* Node(const std::string& name, GameObject* parent, Vector3 at) {
        Transform* t = Create(name, parent)->transform();
        t->SetLocalPosition(at);
        return t;
    }

    // Eats while the bool is set (the cow), or pecks at each trigger and walks (the hen); look names
    // the trigger of a glance up, if any.
    AnimalPose* AddPose(bool hen = false, const std::string& look = "") {
        // The fields are filled in before EndConstruction, so the nodes and parameter names are in
        // place when construction closes.
        scene()->BeginConstruction();
        auto* pose = model->AddComponent<AnimalPose>();
        EXPECT_TRUE(SetField(*pose, "_body", torso));
        EXPECT_TRUE(SetField(*pose, "_head", head));
        EXPECT_TRUE(SetField(*pose, "_tail", tail));
        EXPECT_TRUE(SetField(*pose, "_legs", legs));
        EXPECT_TRUE(SetField(*pose, "_lookTrigger", look));
        if (hen) {
            EXPECT_TRUE(SetField(*pose, "_eatParameter", std::string()));
            EXPECT_TRUE(SetField(*pose, "_eatTrigger", std::string("EatTrigger")));
            EXPECT_TRUE(SetField(*pose, "_movingParameter", std::string("IsMoving")));
        }
        scene()->EndConstruction();
        return pose;
    }

    static float Pitch(const Transform* t) {
        float x = EulerAngles(t->localRotation()).x;
        // Brings angles above 180 into the negative range: a head raised by 25 degrees may read as
        // 335 and becomes -25. Negative pitch is up, positive is bowed.
        return x > 180.f ? x - 360.f : x;
    }

    GameObject* model = nullptr;
    Animator* animator = nullptr;
    Transform* torso = nullptr;
    Transform* head = nullptr;
    Transform* tail = nullptr;
    std::vector<Transform*> legs;
};

TEST_F(AnimalPoseTest, APeckBowsAndRisesWithinItsLength) {
    struct Case {
        float t, duration, expected;
    };
    // The expected values follow half a sine wave: 0.125 of 0.5 is a quarter of the way, and
    // sin(45 degrees) is sqrt(0.5). Times outside the peck give 0, and so does a zero length,
    // which must not end in a division by zero.
    for (const Case& c : {Case{-0.1f, 0.5f, 0.f}, Case{0.f, 0.5f, 0.f}, Case{0.125f, 0.5f, std::sqrt(0.5f)},
                          Case{0.25f, 0.5f, 1.f}, Case{0.5f, 0.5f, 0.f}, Case{0.6f, 0.5f, 0.f}, Case{0.1f, 0.f, 0.f}}) {
        EXPECT_NEAR(AnimalPose::Peck(c.t, c.duration), c.expected, 1e-4f) << "t " << c.t << " of " << c.duration;
    }
    // Up the head is level whatever the chewing; bowed it nods about the bow.
    EXPECT_FLOAT_EQ(AnimalPose::HeadPitch(0.f, 0.3f, 45.f, 6.f), 0.f);
    EXPECT_NEAR(AnimalPose::HeadPitch(1.f, 0.f, 45.f, 6.f), 45.f, 1e-4f);
    // At 0.1 the nod is at its full 6 degrees on top of the bow: 45 + 6 = 51.
    EXPECT_NEAR(AnimalPose::HeadPitch(1.f, 0.1f, 45.f, 6.f), 51.f, 1e-3f);
    // An eating amount above 1 counts as 1; unclamped, 2 would give 90.
    EXPECT_NEAR(AnimalPose::HeadPitch(2.f, 0.f, 45.f, 6.f), 45.f, 1e-4f);
}

TEST_F(AnimalPoseTest, EatingBowsTheHeadToTheTroughAndRaisesItWhenTheFoodIsGone) {
    AnimalPose* pose = AddPose();
    Frames(5);
    EXPECT_EQ(pose->eating(), 0.f);
    EXPECT_NEAR(Pitch(head), 0.f, 1e-3f);

    animator->SetBool("Eat", true);
    Frames(1);
    EXPECT_GT(pose->eating(), 0.f);
    EXPECT_LT(pose->eating(), 0.2f) << "the head goes down, not jumps";
    Seconds(1.f);
    // The exact comparison needs the amount to arrive at 1 and stop there, not merely approach it.
    EXPECT_EQ(pose->eating(), 1.f);
    // The nod's phase at this moment is not pinned down, so the tolerance spans the 6 degrees it
    // may add or take away.
    EXPECT_NEAR(Pitch(head), 45.f, 6.5f);
    for (const Transform* leg : legs) {
        EXPECT_NEAR(Pitch(leg), 0.f, 1e-3f) << leg->gameObject()->name() << " stays planted";
    }

    animator->SetBool("Eat", false);
    Seconds(1.f);
    EXPECT_EQ(pose->eating(), 0.f);
    EXPECT_NEAR(Pitch(head), 0.f, 1e-3f);
}

TEST_F(AnimalPoseTest, EachEatTriggerPlaysOnePeck) {
    AnimalPose* pose = AddPose(true);
    animator->SetTrigger("EatTrigger");
    Frames(1);
    EXPECT_FALSE(animator->IsTriggerSet("EatTrigger")) << "the pose takes the gesture";
    // Samples the peck near its top, then after its end. For a half-second peck, 0.22 s gives
    // sin(180 * 0.22 / 0.5 degrees), about 0.98.
    Seconds(0.22f);
    EXPECT_GT(pose->eating(), 0.9f);
    Seconds(0.3f);
    EXPECT_EQ(pose->eating(), 0.f);
    EXPECT_NEAR(Pitch(head), 0.f, 1e-3f);

    // A peck while the bool is unused never leaves the head down.
    animator->SetBool("Eat", true);
    Seconds(1.f);
    EXPECT_EQ(pose->eating(), 0.f);
}

TEST_F(AnimalPoseTest, ALookTriggerRaisesTheHeadOnceAndLowersItAgain) {
    AddPose(false, "Look");
    animator->SetTrigger("Look");
    // The first reading falls while the head is held up, the second 1.3 s after the trigger, when
    // the glance must be over.
    Seconds(0.6f);
    EXPECT_FALSE(animator->IsTriggerSet("Look"));
    EXPECT_NEAR(Pitch(head), -25.f, 0.5f);
    Seconds(0.7f);
    EXPECT_NEAR(Pitch(head), 0.f, 1e-3f);
}

TEST_F(AnimalPoseTest, WalkingStepsNeighbouringLegsAgainstEachOtherAndStoppingStillsThem) {
    AddPose(true);
    animator->SetBool("IsMoving", true);
    Seconds(0.4f);
    const float swing = Pitch(legs[0]);
    // Guards the comparisons below: with a swing near zero they would pass even if the legs had
    // the wrong signs.
    ASSERT_GT(std::fabs(swing), 3.f);
    EXPECT_NEAR(Pitch(legs[1]), -swing, 1e-3f);
    EXPECT_NEAR(Pitch(legs[2]), swing, 1e-3f) << "diagonal legs step together";
    EXPECT_NEAR(Pitch(legs[3]), -swing, 1e-3f);

    animator->SetBool("IsMoving", false);
    Frames(1);
    EXPECT_GT(std::fabs(Pitch(legs[0])), 0.f) << "a stop eases the legs back";
    Seconds(0.5f);
    for (const Transform* leg : legs) {
        EXPECT_NEAR(Pitch(leg), 0.f, 1e-3f) << leg->gameObject()->name();
    }
}

TEST_F(AnimalPoseTest, IdlingBreathesAndSwaysTheTailAboutTheRest) {
    // Moved before the pose is added, so breathing has to swing about this height and not about
    // zero.
    torso->SetLocalPosition({0.f, 0.2f, 0.f});
    AddPose();
    // The height bounds start on the wrong sides of the expected range, so the first sample
    // replaces both.
    float lowest = 1.f, highest = -1.f, sway = 0.f;
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        lowest = std::min(lowest, torso->localPosition().y);
        highest = std::max(highest, torso->localPosition().y);
        const float yaw = EulerAngles(tail->localRotation()).y;
        sway = std::max(sway, std::fabs(yaw > 180.f ? yaw - 360.f : yaw));
    }
    EXPECT_NEAR(lowest, 0.2f - 0.015f, 2e-3f);
    EXPECT_NEAR(highest, 0.2f + 0.015f, 2e-3f);
    EXPECT_GT(sway, 5.f);
    EXPECT_LT(sway, 15.5f);
}

TEST_F(AnimalPoseTest, AnAnimalWithoutNodesOrAnimatorIsLeftAlone) {
    GameObject* bare = Create("Bare");
    bare->AddComponent<AnimalPose>();
    Frames(3);
    // Here the animator exists but no nodes are wired to the pose. Both halves pass by getting
    // through their frames without a crash.
    model->AddComponent<AnimalPose>();
    animator->SetBool("Eat", true);
    Frames(3);
    SUCCEED();
}

} // namespace
} // namespace meadow::test
