/*
 * Builds the world that the player tests share: a floor, a camera, a joystick fed by a script, one
 * speed upgrade and a player put together from components. SetUp prepares stored data and upgrades
 * before the objects, but leaves the player uninitialised, so a test can still arrange the scene
 * before it calls InitPlayer or AddRig. Input then flows from Stick through the joystick to the
 * player as frames are stepped. The scene objects are held as plain pointers that hold good until
 * the next TearDown or Rebuild.
 */
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/FloatingJoystick.h"
#include "game/characters/CharacterAnimation.h"
#include "game/characters/HandsIK.h"
#include "game/core/SaveManager.h"
#include "game/player/CameraMovement.h"
#include "game/player/PlayerController.h"
#include "game/upgrades/UpgradeData.h"
#include "game/upgrades/UpgradeDataContainer.h"
#include "game/upgrades/UpgradeUpdater.h"
#include "support/SceneFixture.h"
#include "support/SetField.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace meadow::test {

// A player on a floor, a main camera looking down at it, a floating joystick fed by a script
// (its game-pad stick) and a player-speed upgrade of 300 + 60 a level.
class PlayerFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Input and preferences are shared by the whole process. They are cleared before the save
        // data is loaded, so that nothing from an earlier test is read back.
        Input::Reset();
        Prefs::OpenInMemory();
        Prefs::DeleteAll();
        runtime->NewActiveScene("Farm");
        SaveManager::LoadAllData();
        script = &runtime->AddSystem(std::make_unique<ScriptedInputSystem>())->script;

        // The container and the updater are members and survive Rebuild. Without this clearing the
        // speed upgrade would be listed twice and old listeners would stay subscribed.
        container._upgradeDatas.clear();
        container.UpgradeTypeMap.reset();
        updater.OnUpgrade.Clear();
        speed.Type = UpgradeTypes::PlayerSpeed;
        speed.DefaultValue = 300;
        speed.ValueUpgradeStep = 60;
        // The container keeps a pointer to the member, so a test can change speed later and
        // initialise the container again.
        container._upgradeDatas.push_back(&speed);
        container.Init();
        updater.Init(&container);

        GameObject* floor = Create("Floor");
        // The box is 1 high and centred at -0.5, which puts the floor's surface at y = 0.
        floor->transform()->SetPosition({0.f, -0.5f, 0.f});
        floor->AddComponent<BoxCollider>()->SetSize({200.f, 1.f, 200.f});

        joystick = Create("Joystick")->AddComponent<FloatingJoystick>();

        GameObject* cam = Create("Main Camera");
        cam->SetTag(Camera::MAIN_CAMERA_TAG);
        cam->transform()->SetEulerAngles({50.f, 0.f, 0.f});
        camera = cam->AddComponent<Camera>();

        material = std::make_unique<Material>("TestGrass");
        BuildPlayer();
    }

    void TearDown() override {
        SceneFixture::TearDown();
        Input::Reset();
    }

    void BuildPlayer() {
        GameObject* go = Create("Player");
        body = go->AddComponent<RigidBody>();
        body->SetConstraints(RigidBodyConstraints::FreezeRotation);
        capsule = go->AddComponent<CapsuleCollider>();
        // Height 2 around a centre at 1 puts the bottom of the capsule at the object's origin, so
        // a player at y = 0 just touches the floor.
        capsule->SetCenter({0.f, 1.f, 0.f});
        capsule->SetRadius(0.4f);
        capsule->SetHeight(2.f);
        player = go->AddComponent<PlayerController>();

        animator = Create("Model", go)->AddComponent<Animator>();
        cutPoint = Create("CutPoint", go);
        cutPoint->transform()->SetLocalPosition({0.f, 0.2f, 1.f});
        saw = Create("Saw", go);
        saw->SetActive(false);
        GameObject* arm = Create("RightArm", go);
        arm->transform()->SetLocalPosition({0.4f, 1.4f, 0.f});
        ik = go->AddComponent<HandsIK>();
        SetField(*ik, "_rightArm", arm->transform());
        SetField(*ik, "_rightTarget", cutPoint->transform());
        ik->SetEnabled(false);

        EXPECT_TRUE(SetField(*player, "_cutPoint", cutPoint->transform()));
        EXPECT_TRUE(SetField(*player, "_saw", saw));
        EXPECT_TRUE(SetField(*player, "_ik", ik));
        EXPECT_TRUE(SetField(*player, "_material", material.get()));
    }

    // A fresh world for the next row of a table.
    void Rebuild() {
        // Both calls are virtual, so a derived fixture's own SetUp runs too. Objects and
        // components fetched before this must be fetched again.
        TearDown();
        SetUp();
    }

    void InitPlayer() { player->Init(joystick, camera, nullptr, &updater, &container); }

    CameraMovement* AddRig(Vector3 offset) {
        auto* rig = camera->gameObject()->AddComponent<CameraMovement>();
        // EXPECT is used because ASSERT returns without a value and would not compile in a
        // function that returns one. The offset is written before Init so that the rig starts with
        // it.
        EXPECT_TRUE(SetField(*rig, "_offset", offset));
        rig->Init(player);
        return rig;
    }

    // The stick from the next frame on; the joystick reads it in that frame's Update and the
    // player in the following frame's physics step.
    void Stick(float x, float y) { script->SetStick({x, y}); }

    void BuySpeed() { updater.OnUpgraded(speed); }

    Vector3 PlayerPosition() const { return player->transform()->position(); }

    ScriptedInput* script = nullptr;
    // Declared before the container that points to it, so it is destroyed after it.
    UpgradeData speed;
    UpgradeDataContainer container;
    UpgradeUpdater updater;
    std::unique_ptr<Material> material;
    FloatingJoystick* joystick = nullptr;
    Camera* camera = nullptr;
    PlayerController* player = nullptr;
    RigidBody* body = nullptr;
    CapsuleCollider* capsule = nullptr;
    Animator* animator = nullptr;
    GameObject* cutPoint = nullptr;
    GameObject* saw = nullptr;
    HandsIK* ik = nullptr;
};

} // namespace meadow::test
