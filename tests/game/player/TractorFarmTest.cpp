// The tractor of the real Farm scene: where it is parked, the corn it harvests and what a quit in
// the middle of a drive leaves behind.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/storage/Prefs.h"
#include "game/construction/TriggerEntering.h"
#include "game/fields/Field.h"
#include "game/fields/GrassCutter.h"
#include "game/player/CheckpointController.h"
#include "game/player/PlayerController.h"
#include "game/player/Tractor.h"
#include "game/player/TractorTriggerEntering.h"
#include "game/resources/BackStacker.h"
#include "game/resources/ResourceChunk.h"
#include "game/tutorial/Tutor.h"
#include "game/tutorial/TutorStep.h"
#include "support/FarmScene.h"
#include "support/FarmSceneTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace meadow {
namespace {

// Written to the save as bought before the scene loads, so that the tests begin with the tractor
// and its corn field within reach.
const std::vector<BuilderType> SECOND_ISLAND_OPEN{
    BuilderType::Field,      BuilderType::BarnCow_1, BuilderType::GrassWorker, BuilderType::TownHall,
    BuilderType::MilkWorker, BuilderType::Bridge,    BuilderType::FieldRye,    BuilderType::BarnChicken_1};

// Bounds of a box collider on the ground plane, for "is this point inside the volume".
bool Inside(BoxCollider* box, Vector3 p) {
    // Rotation and scale are left out, so the result holds for boxes that are neither turned nor
    // scaled. Height is ignored and a point on the edge counts as inside.
    const Vector3 c = box->transform()->position() + box->center();
    const Vector3 half = box->size() * 0.5f;
    return std::fabs(p.x - c.x) <= half.x && std::fabs(p.z - c.z) <= half.z;
}

// Runs against the real scene with a save that stands at the tractor step of the tutorial. The
// pointers belong to the scene loaded last; a test that calls Start again gets them looked up
// anew.
class TractorFarmTest : public test::FarmSceneTest {
protected:
    void SetUp() override {
        FarmSceneTest::SetUp();
        // The tutorial step and the bought buildings must be stored before Start, because the
        // scene takes up its state from the store as it loads.
        Prefs::SetInt("Tutor", static_cast<int>(TutorStep::GetInTheTractor));
        test::SaveBought(SECOND_ISLAND_OPEN);
        Start();
    }

    // The Farm scene in a new runtime on the store as it is, with its loading frame run.
    void Start() {
        ASSERT_TRUE(LoadFarm());
        // Each call loads a new scene, so whatever was found in the previous one must be looked up
        // again before use.
        player = FindObjectOfType<PlayerController>();
        tractor = FindObjectOfType<Tractor>();
        checkpoint = FindObjectOfType<CheckpointController>();
        tutor = FindObjectOfType<Tutor>();
        ASSERT_TRUE(player && tractor && checkpoint && tutor);
        carried = player->GetComponent<BackStacker>();
        for (Field* field : FindObjectsOfType<Field>()) {
            if (field->gameObject()->name() == "CornField") {
                corn = field;
            }
        }
        ASSERT_TRUE(carried && corn);
    }

    BoxCollider* Volume(Component* c) { return c->GetComponent<BoxCollider>(); }

    // Walks into the boarding volume as a thumb would: placed beside it, then a push of the stick.
    void Board() {
        Transform* boarding = checkpoint->startTrigger()->transform();
        // Two units to the west puts him outside the volume, so that he enters it by moving. The
        // stick then pushes him east into it.
        player->transform()->SetPosition(boarding->position() + Vector3(-2.f, 0.f, 0.f));
        Frames(2);
        input->script.SetStick({1.f, 0.f});
        // Ends when the checkpoint stops accepting the player, which is the sign that boarding has
        // begun. The cap of 120 frames keeps a missed volume from looping forever.
        for (int i = 0; i < 120 && checkpoint->isCanPlayerEnterInTrigger(); ++i) {
            Frames(1);
        }
        // Let go before he is seated, or the same push would start to drive the tractor.
        input->script.SetStick({0.f, 0.f});
        ASSERT_FALSE(checkpoint->isCanPlayerEnterInTrigger()) << "the boarding volume took the player";
        // Long enough for the walk, wind-up, jump and sitting down to finish, before which the
        // tractor does not count him as its driver.
        Seconds(2.5f);
        ASSERT_TRUE(tractor->IsPlayerInTractor());
    }

    PlayerController* player = nullptr;
    Tractor* tractor = nullptr;
    CheckpointController* checkpoint = nullptr;
    Tutor* tutor = nullptr;
    BackStacker* carried = nullptr;
    Field* corn = nullptr;
};

TEST_F(TractorFarmTest, ParkedAtItsCheckpointBesideAPlantedCornField) {
    EXPECT_FALSE(tractor->IsPlayerInTractor());
    EXPECT_TRUE(tractor->GetComponent<RigidBody>()->isKinematic());
    EXPECT_FALSE(tractor->GetComponent<BoxCollider>()->enabled());
    const Vector3 parked = tractor->transform()->position();
    EXPECT_TRUE(Inside(Volume(checkpoint->exitTrigger()), parked))
        << "the drive ends where it began: " << parked.x << " " << parked.z << " exit at "
        << checkpoint->exitTrigger()->transform()->position().x << " "
        << checkpoint->exitTrigger()->transform()->position().z;
    EXPECT_FALSE(Inside(Volume(checkpoint->startTrigger()), tractor->GetPlayerSittingPoint()->position()))
        << "the seat is out of the boarding volume";
    // The landing spot lies outside both volumes, so a player who has just got out is not standing
    // in one that would react to him.
    EXPECT_FALSE(Inside(Volume(checkpoint->startTrigger()), checkpoint->jumpOutPoint()->position()));
    EXPECT_FALSE(Inside(Volume(checkpoint->exitTrigger()), checkpoint->jumpOutPoint()->position()));
    EXPECT_GT(corn->grassesAmount(), 200) << "planted over the island's new ground";
    EXPECT_EQ(tutor->GetCurrentStep(), static_cast<int>(TutorStep::GetInTheTractor));
    ASSERT_NE(tutor->tasks()[static_cast<size_t>(TutorStep::GetInTheTractor)].CameraTarget, nullptr);
}

TEST_F(TractorFarmTest, ThePlayerOnFootCutsCornToo) {
    const Vector3 c = corn->transform()->position();
    // Starts 6.5 units south of the field's centre and walks north for 3 s, so the cutting happens
    // on the way through the corn.
    player->transform()->SetPosition(c + Vector3(0.f, 0.f, -6.5f));
    Frames(2);
    input->script.SetStick({0.f, 1.f});
    Seconds(3.f);
    EXPECT_GT(carried->GetWeightBackpack(), 0);
}

TEST_F(TractorFarmTest, DrivingHarvestsOntoTheTractorAndAQuitLeavesThePlayerOnFootAndTheTaskDoable) {
    // The pose is copied before boarding, because the drive moves the tractor and the restart must
    // bring it back to this spot.
    const Vector3 parked = tractor->transform()->position();
    const Quaternion parkedRotation = tractor->transform()->rotation();
    Board();
    EXPECT_EQ(tutor->GetCurrentStep(), static_cast<int>(TutorStep::PourCorn));
    input->script.SetStick({0.f, 1.f});
    Seconds(2.5f);
    input->script.SetStick({0.f, 0.f});
    // A second without a push gives the corn cut last time to reach the cargo point, so that the
    // count of chunks there can match the weight.
    Seconds(1.f);
    const int harvested = carried->GetWeightBackpack();
    EXPECT_GT(harvested, 3) << "the tractor's own cutter cut corn";
    int onCargo = 0;
    for (int i = 0; i < tractor->resourcesPoint()->childCount(); ++i) {
        // Counts just the children that carry a ResourceChunk, so another node under the cargo
        // point would not distort the comparison.
        onCargo += tractor->resourcesPoint()->GetChild(i)->gameObject()->GetComponent<ResourceChunk>() != nullptr;
    }
    EXPECT_EQ(onCargo, harvested);

    // Quit in the middle of the drive: a loss of focus, then the process ends.
    runtime->SetFocus(false);
    // Loads the scene again from the store while the player is still seated, with no getting out
    // first. From here on the members point into the new scene.
    Start();
    EXPECT_FALSE(tractor->IsPlayerInTractor());
    EXPECT_LT(Magnitude(tractor->transform()->position() - parked), 1e-3f);
    EXPECT_EQ(tractor->transform()->rotation(), parkedRotation);
    EXPECT_TRUE(player->IsCanCut()) << "on foot, with input";
    // Without a parent he is a root object again and is not carried along by the tractor.
    EXPECT_EQ(player->transform()->parent(), nullptr);
    EXPECT_EQ(carried->GetWeightBackpack(), 0) << "the stack is not saved, on foot or driving";
    // Boarding had already moved the tutorial to this step, and the corn for it was lost with the
    // restart. The second drive below shows that the step can still be completed.
    EXPECT_EQ(tutor->GetCurrentStep(), static_cast<int>(TutorStep::PourCorn));

    // And the corn can be had again, by tractor.
    Board();
    input->script.SetStick({0.f, 1.f});
    Seconds(2.5f);
    EXPECT_GT(carried->GetWeightBackpack(), 3);
}

} // namespace
} // namespace meadow
