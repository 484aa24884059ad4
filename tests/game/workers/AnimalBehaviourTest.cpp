/*
 * Checks the dog's following, its carrying pose and its restore from the save record, and then the
 * selector that pairs buttons with objects, all on small scenes built by hand. The dog tests move
 * a bare player node, run frames, and read back the dog's position, target and animator values.
 * The selector tests let the tweens run out before they read button scales and active objects.
 * Movement and tweens advance only with frames, so nearly every check needs some to pass after the
 * change it looks at.
 */
#include "game/workers/AnimalBehaviour.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "game/core/SaveManager.h"
#include "game/workers/AnimalSwitch.h"
#include "game/workers/AnimalsController.h"
#include "game/workers/DogBehaviour.h"
#include "support/SceneFixture.h"
#include "support/SetField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace meadow::test {
namespace {

// A dog with an animator on its model and a back to carry on, and a bare node as the player.
class AnimalBehaviourTest : public SceneFixture {
protected:
    // The model and the back exist before the dog component is added. The dog is never handed the
    // animator, yet is expected to hold this very one. Init only names the player to follow;
    // activating the dog is left to each test.
    void SetUp() override {
        SceneFixture::SetUp();
        player = Create("Player");
        GameObject* go = Create("Dog");
        animator = Create("Model", go)->AddComponent<Animator>();
        Transform* back = Create("Back", go)->transform();
        dog = go->AddComponent<DogBehaviour>();
        dog->SetBackpack(back);
        dog->Init(player->transform());
    }

    bool Moving() const { return animator->GetBool("Move"); }
    Vector3 DogAt() const { return dog->transform()->position(); }
    // The share of the remaining gap closed in one frame; with a frame of 1/60 s it would be about
    // 0.067.
    float MoveFactor() const { return frameTime * 4.f; } // the default move rate

    GameObject* player = nullptr;
    DogBehaviour* dog = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimalBehaviourTest, AnActiveDogClosesAShareOfTheGapToAPointBehindThePlayerAndSettlesThere) {
    EXPECT_EQ(dog->Type, AnimalType::Dog);
    EXPECT_EQ(dog->animator(), animator);
    player->transform()->SetPosition({5.f, 2.f, 0.f});
    Frames(30);
    EXPECT_EQ(DogAt(), Vector3(0.f)) << "inactive, it stays where it is";

    dog->ActivateBehaviour();
    EXPECT_TRUE(Moving()) << "set at once";
    Frames(1);
    // Behind the player on the line from the dog, at the player's height: the unit direction's
    // height is dropped without scaling it up again, so a dog below the player aims a little closer.
    const float back = 5.f / std::sqrt(29.f);
    // The player is at (5, 2, 0), at a distance of √29, about 5.385, from the dog at the origin.
    // The unit direction has x = 0.928, so the target's x is about 4.072.
    const Vector3 target{5.f - back, 2.f, 0.f};
    EXPECT_NEAR(Magnitude(dog->targetPosition() - target), 0.f, 1e-4f);
    // The dog started at the origin, so after one frame its position is simply the target times
    // the share.
    EXPECT_NEAR(Magnitude(DogAt() - target * MoveFactor()), 0.f, 1e-4f);

    Frames(600);
    const float gap = Magnitude(player->transform()->position() - DogAt());
    // Once the dog is level with the player, the direction has no height to lose and the target
    // lies a full unit away. The dog nears it from outside, so the gap stays just above 1.
    EXPECT_GT(gap, 1.f);
    EXPECT_LT(gap, 1.01f);
    EXPECT_FALSE(Moving()) << "within 0.01 of its target it shows no walk";
    EXPECT_NEAR(dog->transform()->forward().x, 1.f, 1e-3f) << "it has turned toward the player";
    EXPECT_EQ(animator->GetFloat("Speed"), 0.f);

    dog->DeactivateBehaviour();
    const Vector3 stopped = DogAt();
    player->transform()->SetPosition({-5.f, 0.f, 0.f});
    Frames(30);
    EXPECT_EQ(DogAt(), stopped);
}

TEST_F(AnimalBehaviourTest, AFollowedPlayerThatIsDestroyedLeavesTheDogStandingWhereItWas) {
    dog->ActivateBehaviour();
    player->transform()->SetPosition({5.f, 0.f, 0.f});
    Frames(10);
    Destroy(player);
    Frames(1); // the destroy is carried out at the end of this frame
    const Vector3 stood = DogAt();
    Frames(10);
    EXPECT_EQ(DogAt(), stood);
    // The dog must report no player once the node is gone, not a pointer to a destroyed one.
    EXPECT_EQ(dog->playerTransform(), nullptr);
}

TEST_F(AnimalBehaviourTest, WithinTheStoppingDistanceItStandsButShowsTheWalkUntilAtItsLastTarget) {
    dog->ActivateBehaviour();
    player->transform()->SetPosition({10.f, 0.f, 0.f});
    Frames(2);
    const Vector3 target = dog->targetPosition();
    // The player comes back to the dog's side: it stops at once, short of its target.
    player->transform()->SetPosition(DogAt() + Vector3{0.6f, 0.f, 0.5f});
    // The player is now √0.61, about 0.78, from the dog, nearer than the unit it keeps when
    // following.
    const Vector3 stood = DogAt();
    Frames(20);
    EXPECT_EQ(DogAt(), stood);
    // The target is not moved while the dog stands. It stays out of reach, so the walk flag and
    // the speed of 1 remain.
    EXPECT_EQ(dog->targetPosition(), target);
    EXPECT_TRUE(Moving());
    EXPECT_EQ(animator->GetFloat("Speed"), 1.f);
}

TEST_F(AnimalBehaviourTest, StraightBelowThePlayerItKeepsItsHeading) {
    dog->ActivateBehaviour();
    // Straight up, the direction has no horizontal part. Turning toward it would mean normalising
    // a zero vector, which can give NaN; hence the finite checks below.
    player->transform()->SetPosition({0.f, 5.f, 0.f});
    const Vector3 heading = dog->transform()->forward();
    Frames(10);
    const Vector3 now = dog->transform()->forward();
    EXPECT_TRUE(std::isfinite(now.x) && std::isfinite(now.z));
    EXPECT_NEAR(Magnitude(now - heading), 0.f, 1e-4f);
}

TEST_F(AnimalBehaviourTest, TheDogHandsItsPositionToTheCropAndHoldsItsCarryingPoseWhileLoaded) {
    auto material = std::make_unique<Material>();
    dog->SetMaterial(material.get());
    dog->transform()->SetPosition({3.f, 0.f, -2.f});
    Frames(1);
    EXPECT_EQ(material->GetVector(DogBehaviour::DOG_POS_ARG), Vector4(3.f, 0.f, -2.f, 0.f)) << "owned or not";
    EXPECT_EQ(animator->GetLayerWeight(DogBehaviour::CARRY_LAYER), 0.f);
    // A plain node will do as the load: a child under the back is enough to raise the carrying
    // layer.
    Create("Item", dog->GetBackpack()->gameObject());
    Frames(1);
    EXPECT_EQ(animator->GetLayerWeight(DogBehaviour::CARRY_LAYER), 1.f);
    // The material belongs to this test and dies when it ends, before the dog does, so the dog has
    // to let go of it first.
    dog->SetMaterial(nullptr);
}

// The controller restores an owned dog while it initialises: the record is written again and the
// event is raised then, and a second animal of the same type is refused.
TEST_F(AnimalBehaviourTest, InitActivatesAnOwnedDogOnceAndIgnoresASecondOfItsType) {
    // Loading comes first, so that it cannot replace the ownership set on the next line.
    SaveManager::LoadAllData();
    SaveManager::GetAnimalSaveData().Dog = true;
    GameObject* other = Create("OtherDog");
    Create("Model", other)->AddComponent<Animator>();
    auto* second = other->AddComponent<DogBehaviour>();
    auto* controller = Create("Animals")->AddComponent<AnimalsController>();
    int raised = 0;
    // The listener has to be in place before Init, because the event is raised during that call.
    controller->OnActivateBehaviour.Add([&raised](AnimalType type) {
        EXPECT_EQ(type, AnimalType::Dog);
        ++raised;
    });
    // Both dogs have the same type, and the first in the list is the one kept.
    controller->Init({dog, second}, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(controller->GetAnimalBehaviourByType(AnimalType::Dog), dog);
    EXPECT_TRUE(dog->isMove());
    EXPECT_FALSE(second->isMove());
}

class AnimalSwitchTest : public SceneFixture {
protected:
    // Entry i pairs button i with object i. The objects are appended to the member list, so call
    // this once per test; a second call would mix two selectors.
    AnimalSwitch* MakeSwitch(int entries) {
        GameObject* go = Create("Selector");
        std::vector<Button*> buttons;
        for (int i = 0; i < entries; ++i) {
            buttons.push_back(Create("Button", go)->AddComponent<Button>());
            objects.push_back(Create("Object", go));
        }
        auto* selector = go->AddComponent<AnimalSwitch>();
        selector->SetEntries(buttons, objects);
        // The local list hides the member of the same name, which ScaleOf reads.
        this->buttons = buttons;
        return selector;
    }
    float ScaleOf(int i) const { return buttons[static_cast<size_t>(i)]->transform()->localScale().x; }

    std::vector<Button*> buttons;
    std::vector<GameObject*> objects;
};

TEST_F(AnimalSwitchTest, TheSecondEntryIsSelectedFirstAndAClickSelectsAnother) {
    AnimalSwitch* selector = MakeSwitch(2);
    Seconds(1.f);
    EXPECT_FLOAT_EQ(ScaleOf(0), AnimalSwitch::UNSELECTED_SCALE);
    EXPECT_FLOAT_EQ(ScaleOf(1), AnimalSwitch::SELECTED_SCALE);
    EXPECT_FALSE(objects[0]->activeSelf());
    EXPECT_TRUE(objects[1]->activeSelf());

    // Calls the handler directly, without any hit testing.
    buttons[0]->OnClick();
    Seconds(0.1f);
    selector->Switsh(1); // a second change midway stops the running tweens, not completing them
    Seconds(1.f);
    EXPECT_FLOAT_EQ(ScaleOf(0), AnimalSwitch::UNSELECTED_SCALE);
    EXPECT_FLOAT_EQ(ScaleOf(1), AnimalSwitch::SELECTED_SCALE);
    buttons[0]->OnClick();
    Seconds(1.f);
    EXPECT_FLOAT_EQ(ScaleOf(0), AnimalSwitch::SELECTED_SCALE);
    EXPECT_TRUE(objects[0]->activeSelf());
    EXPECT_FALSE(objects[1]->activeSelf());
}

// The entry chosen at start is the one at index 1, which a single button does not have.
TEST_F(AnimalSwitchTest, WithOneButtonNothingIsSelectedAtStart) {
    MakeSwitch(1);
    Seconds(1.f);
    EXPECT_FLOAT_EQ(ScaleOf(0), AnimalSwitch::UNSELECTED_SCALE);
    EXPECT_FALSE(objects[0]->activeSelf());
}

} // namespace
} // namespace meadow::test
