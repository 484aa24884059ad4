/*
 * Puts together by hand the small scene the tractor tests run in, on top of the player fixture, so
 * that no scene file is needed. SetUp follows the dependencies: the catalogue and upgrades feed
 * the stack, the stack goes to both cutters and the animals controller, and the tractor and
 * checkpoint are initialised last. Player and tractor share one stack, so corn cut by either ends
 * up in the same load. Links between components are set by field name through SetField, and the
 * checkpoint's tutorial events gather in a list in the order they are raised.
 */
#pragma once

#include "PlayerFixture.h"

#include "engine/anim/AnimationCurve.h"
#include "engine/render/ParticleEffect.h"
#include "game/construction/TriggerEntering.h"
#include "game/fields/GrassCutter.h"
#include "game/player/CheckpointController.h"
#include "game/player/Tractor.h"
#include "game/player/TractorTriggerEntering.h"
#include "game/resources/BackStacker.h"
#include "game/resources/ResourceChunk.h"
#include "game/resources/ResourcePrefabsContainer.h"
#include "game/workers/AnimalsController.h"
#include "game/workers/DogBehaviour.h"

#include <vector>

namespace meadow::test {

// The player of PlayerFixture with a carried stack of corn (capacity 40), a tractor parked at
// (10, 0, 0) facing north with one wheel, one blade and its effect, and a checkpoint whose jump
// spot is at (8, 0, 0) and exit spot at (4, 0.5, 4); the dog stands at (-3, 0, 0), not owned.
class TractorFixture : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        catalogue = std::make_unique<ResourcePrefabsContainer>();
        // Corn is the one resource listed, with an empty template, as AddCorn builds its items
        // itself.
        catalogue->_resources = {{ResourceType::Corn, 1, Template(), 0}};
        capacity.Type = UpgradeTypes::PlayerCapacity;
        capacity.DefaultValue = 40;
        // The container is given the address of the member, not a copy, so the capacity's values
        // are filled in first and the member has to stay in place.
        container._upgradeDatas.push_back(&capacity);
        // Dropped before Init so that a map built earlier, without the capacity entry, does not
        // stay in use.
        container.UpgradeTypeMap.reset();
        container.Init();

        GameObject* back = Create("Back", player->gameObject());
        back->transform()->SetLocalPosition({0.f, 1.2f, -0.3f});
        stack = player->gameObject()->AddComponent<BackStacker>();
        stack->SetBackpackPoint(back->transform());
        stack->Init(catalogue.get(), nullptr, &updater, &container);
        playerCutter = player->gameObject()->AddComponent<GrassCutter>();
        playerCutter->SetOwner(player);
        playerCutter->BackStacker = stack;
        // Called after the stack and cutter are on the player, so that they are there when the
        // controller is initialised.
        InitPlayer();

        BuildTractor();
        // Needs the tractor from the call above, whose pointer it stores in the checkpoint.
        // Likewise the checkpoint's Init below needs the animals controller that BuildDog creates.
        BuildCheckpoint();
        BuildDog();
        tractor->Init(joystick, camera->transform(), player);
        checkpoint->Init(nullptr, animals);
    }

    void BuildTractor() {
        GameObject* go = Create("Tractor");
        go->transform()->SetPosition({10.f, 0.f, 0.f});
        tractorBody = go->AddComponent<RigidBody>();
        // Kinematic with its collider off is the parked state; boarding is expected to reverse
        // both and getting out to restore them.
        tractorBody->SetIsKinematic(true);
        tractorBody->SetConstraints(RigidBodyConstraints::FreezeRotation);
        tractorCollider = go->AddComponent<BoxCollider>();
        tractorCollider->SetCenter({0.f, 0.8f, 0.f});
        tractorCollider->SetSize({2.f, 1.6f, 3.f});
        tractorCollider->SetEnabled(false);
        cutter = go->AddComponent<GrassCutter>();
        // Marks the cutter as not the player's own, though the stack it fills is the one the
        // player carries.
        cutter->IsPlayer = false;
        cutter->BackStacker = stack;
        tractor = go->AddComponent<Tractor>();

        mesh = Create("Mesh", go);
        // Wheel and blade hang under the mesh because boarding moves the mesh to the player, and
        // they must go with it. Seat, cargo and cut point hang from the tractor itself and stay
        // there.
        wheel = Create("Wheel", mesh);
        wheel->transform()->SetLocalPosition({1.f, 0.7f, -0.6f});
        blade = Create("Blade", mesh);
        blade->transform()->SetLocalPosition({0.f, 0.3f, 2.f});
        effect = Create("Chaff", blade)->AddComponent<ParticleEffect>();
        effect->settings().looping = true;
        // Neither starting by itself nor left running, so a test that finds the effect playing
        // knows the tractor started it.
        effect->settings().playOnAwake = false;
        effect->Stop();
        seat = Create("Seat", go);
        seat->transform()->SetLocalPosition({0.f, 1.2f, -0.5f});
        animalSeat = Create("AnimalSeat", go);
        animalSeat->transform()->SetLocalPosition({1.f, 1.5f, -0.8f});
        cargo = Create("Cargo", go);
        cargo->transform()->SetLocalPosition({0.f, 1.2f, -1.4f});
        GameObject* cutPoint = Create("CutPoint", go);
        cutPoint->transform()->SetLocalPosition({0.f, 0.f, 2.f});
        cutter->SetCutPoints({cutPoint->transform()});

        // The fields are found by name at run time, so a renamed one would not break the build.
        // Checking each result makes it fail here rather than later as a missing link.
        EXPECT_TRUE(SetField(*tractor, "_playerSittingPoint", seat->transform()));
        EXPECT_TRUE(SetField(*tractor, "_animalSittingPoint", animalSeat->transform()));
        EXPECT_TRUE(SetField(*tractor, "_wheels", std::vector<Transform*>{wheel->transform()}));
        EXPECT_TRUE(SetField(*tractor, "_mesh", mesh->transform()));
        EXPECT_TRUE(SetField(*tractor, "_resourcesPoint", cargo->transform()));
        EXPECT_TRUE(SetField(*tractor, "_blades", std::vector<Transform*>{blade->transform()}));
        EXPECT_TRUE(SetField(*tractor, "_cutter", cutter));
    }

    void BuildCheckpoint() {
        GameObject* go = Create("Checkpoint");
        // Neither volume gets a collider here: tests call the entering and leaving handlers
        // directly instead of moving bodies through them.
        boarding = Create("Boarding", go)->AddComponent<TriggerEntering>();
        exit = Create("Exit", go)->AddComponent<TractorTriggerEntering>();
        jumpPoint = Create("JumpPoint", go);
        jumpPoint->transform()->SetPosition({8.f, 3.f, 0.f});
        jumpOutPoint = Create("JumpOutPoint", go);
        jumpOutPoint->transform()->SetPosition({4.f, 0.5f, 4.f});
        checkpoint = go->AddComponent<CheckpointController>();
        AnimationCurve hill;
        // Zero at both ends and 1 halfway, so the curve adds no height at take-off or landing and
        // the most in mid-jump.
        hill.AddKey(0.f, 0.f);
        hill.AddKey(0.5f, 1.f);
        hill.AddKey(1.f, 0.f);
        EXPECT_TRUE(SetField(*checkpoint, "_startTriggerEntering", boarding));
        EXPECT_TRUE(SetField(*checkpoint, "_exitTrigger", exit));
        EXPECT_TRUE(SetField(*checkpoint, "_jumpPoint", jumpPoint->transform()));
        EXPECT_TRUE(SetField(*checkpoint, "_jumpOutPoint", jumpOutPoint->transform()));
        EXPECT_TRUE(SetField(*checkpoint, "_tractor", tractor));
        EXPECT_TRUE(SetField(*checkpoint, "_jumpingCurve", hill));
        checkpoint->OnTutorEvent.Add([this](int step) { events.push_back(step); });
    }

    void BuildDog() {
        GameObject* holder = Create("Animals");
        animals = holder->AddComponent<AnimalsController>();
        GameObject* go = Create("Dog");
        go->transform()->SetPosition({-3.f, 0.f, 0.f});
        dog = go->AddComponent<DogBehaviour>();
        dog->Init(player->transform());
        animals->Init({dog}, nullptr, stack, nullptr, nullptr, nullptr);
    }

    void OwnDog() {
        // Set first, so that the dog is already on record as owned when its behaviour starts.
        SaveManager::GetAnimalSaveData().Dog = true;
        dog->ActivateBehaviour();
    }

    GameObject* AddCorn() {
        GameObject* item = Create("Corn");
        // Lies away from the player's back when it is added, so a test that checks where it ends
        // up must first let some time pass.
        item->transform()->SetPosition({0.f, 0.f, 3.f});
        item->AddComponent<ResourceChunk>();
        stack->AddResource(item, ResourceType::Corn, false);
        return item;
    }

    // Boards through the whole sequence: 1 s walk, 0.25 s wind-up, 1 s jump and 0.1 s seated.
    void Board() {
        checkpoint->PlayerEntered(player);
        // The steps add up to 2.35 s; 2.4 s leaves about three frames to spare at 60 a second.
        Seconds(2.4f);
        ASSERT_TRUE(tractor->IsPlayerInTractor());
    }

    Vector3 TractorPosition() const { return tractor->transform()->position(); }

    // The stack is handed the bare pointer, so the catalogue is kept here for the whole test.
    std::unique_ptr<ResourcePrefabsContainer> catalogue;
    UpgradeData capacity;
    BackStacker* stack = nullptr;
    GrassCutter* playerCutter = nullptr;
    Tractor* tractor = nullptr;
    RigidBody* tractorBody = nullptr;
    BoxCollider* tractorCollider = nullptr;
    GrassCutter* cutter = nullptr;
    GameObject* mesh = nullptr;
    GameObject* wheel = nullptr;
    GameObject* blade = nullptr;
    ParticleEffect* effect = nullptr;
    GameObject* seat = nullptr;
    GameObject* animalSeat = nullptr;
    GameObject* cargo = nullptr;
    TriggerEntering* boarding = nullptr;
    TractorTriggerEntering* exit = nullptr;
    GameObject* jumpPoint = nullptr;
    GameObject* jumpOutPoint = nullptr;
    CheckpointController* checkpoint = nullptr;
    AnimalsController* animals = nullptr;
    DogBehaviour* dog = nullptr;
    std::vector<int> events;
};

} // namespace meadow::test
