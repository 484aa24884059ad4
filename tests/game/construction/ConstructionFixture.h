#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/assets/Assets.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Text.h"
#include "game/construction/Builder.h"
#include "game/construction/BuilderTrigger.h"
#include "game/core/SaveManager.h"
#include "game/player/PlayerController.h"
#include "game/resources/ResourceChunkFactory.h"
#include "game/resources/ResourcePrefabsContainer.h"
#include "game/tutorial/Tutor.h"
#include "game/tutorial/TutorStep.h"
#include "game/tutorial/WalkthrougthTask.h"
#include "game/ui/IngamePanel.h"
#include "game/ui/UIController.h"
#include "game/ui/UIPanel.h"
#include "game/upgrades/UpgradeUIController.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace meadow::test {

// A game scene named Farm with fresh records (50 money), a player on a floor steered by a scripted
// stick, a panel controller with the in-game panel and an upgrade panel, and the coin factory of
// the project's catalogue. Zones are made with MakeZone.
class ConstructionFixture : public SceneFixture {
protected:
    // The curves of every zone made here: a quarter of the tick at the slow rate, the whole tick
    // at the fast one; the pad and the label go back to their size at the end of their curves.
    static AnimationCurve BuyingSpeed() { return AnimationCurve{{0.f, 0.25f, 0.f, 0.f}, {1.f, 1.f, 0.f, 0.f}}; }
    static AnimationCurve Hiding() { return AnimationCurve{{0.f, 1.f, -1.f, -1.f}, {1.f, 0.f, -1.f, -1.f}}; }
    static AnimationCurve Punch() {
        return AnimationCurve{{0.f, 1.f, 0.f, 0.f}, {0.5f, 1.3f, 0.f, 0.f}, {1.f, 1.f, 0.f, 0.f}};
    }

    void SetUp() override {
        SceneFixture::SetUp();
        Input::Reset();
        Prefs::OpenInMemory();
        Prefs::DeleteAll();
        runtime->NewActiveScene("Farm");
        SaveManager::LoadAllData();
        script = &runtime->AddSystem(std::make_unique<ScriptedInputSystem>())->script;
        catalogue = Assets::Load<ResourcePrefabsContainer>("ResourcePrefabs");
        ASSERT_NE(catalogue, nullptr);
        factory.Init(catalogue);

        GameObject* floor = Create("Floor");
        floor->transform()->SetPosition({0.f, -0.5f, 0.f});
        floor->AddComponent<BoxCollider>()->SetSize({200.f, 1.f, 200.f});
        joystick = Create("Joystick")->AddComponent<FloatingJoystick>();
        BuildUI();
        BuildPlayer();
    }

    void TearDown() override {
        SceneFixture::TearDown();
        Input::Reset();
    }

    // A fresh world for the next row of a table.
    void Rebuild() {
        TearDown();
        SetUp();
    }

    void BuildUI() {
        ui = Create("UI")->AddComponent<UIController>();
        GameObject* ingameGo = Create("Ingame", ui->gameObject());
        ingameGo->AddComponent<Canvas>();
        ingameGo->AddComponent<GraphicRaycaster>();
        ingame = ingameGo->AddComponent<IngamePanel>();
        moneyText = Create("MoneyText", ingameGo)->AddComponent<Text>();
        ingame->SetParts(nullptr, moneyText, joystick->gameObject(), Template());
        GameObject* upgradesGo = Create("Upgrades", ui->gameObject());
        upgradesGo->AddComponent<Canvas>();
        upgradesGo->AddComponent<GraphicRaycaster>();
        upgrades = upgradesGo->AddComponent<UpgradeUIController>();
        upgrades->SetCloseButton(Create("Close", upgradesGo)->AddComponent<Button>());
        ui->SetPanels({{UIController::UIPanelType::Ingame, ingame, true},
                       {UIController::UIPanelType::Upgrades, upgrades, false}});
        ui->Init(nullptr, nullptr);
    }

    void BuildPlayer() {
        GameObject* go = Create("Player");
        go->transform()->SetPosition(AWAY);
        body = go->AddComponent<RigidBody>();
        body->SetConstraints(RigidBodyConstraints::FreezeRotation);
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->SetCenter({0.f, 1.f, 0.f});
        capsule->SetRadius(0.4f);
        capsule->SetHeight(2.f);
        player = go->AddComponent<PlayerController>();
        player->Init(joystick, nullptr, ui, nullptr, nullptr);
    }

    // A pad at the position with its trigger volume, cost label and construction; the
    // construction stands beside the pad, as in the scene.
    Builder* MakeZone(BuilderType type, int cost, Vector3 position = Vec3::zero, bool withTrigger = true) {
        const std::string name = BuilderTypeName(type);
        GameObject* building = Create(name + "Building");
        building->transform()->SetPosition(position + Vector3{0.f, 0.f, 4.f});
        building->transform()->SetLocalScale({2.f, 3.f, 2.f});
        GameObject* zone = Create(name + "Zone");
        zone->transform()->SetPosition(position);
        if (withTrigger) {
            GameObject* trigger = Create("Trigger", zone);
            auto* box = trigger->AddComponent<BoxCollider>();
            box->SetIsTrigger(true);
            box->SetCenter({0.f, 1.f, 0.f});
            box->SetSize({2.f, 2.f, 2.f});
            trigger->AddComponent<BuilderTrigger>();
        } else {
            Create("Trigger", zone)->AddComponent<BuilderTrigger>();
        }
        GameObject* label = Create("Cost", zone);
        label->transform()->SetLocalScale(Vector3{0.01f});
        Text* text = label->AddComponent<Text>();
        Builder* builder = zone->AddComponent<Builder>();
        builder->Configure(type, cost, building, nullptr, text);
        builder->SetCurves(BuyingSpeed(), Hiding(), Punch(), AnimationCurve::Hill());
        return builder;
    }

    static std::vector<WalkthrougthTask> Tasks() {
        std::vector<WalkthrougthTask> tasks(TUTOR_STEP_COUNT);
        for (int i = 0; i < TUTOR_STEP_COUNT; ++i) {
            tasks[static_cast<size_t>(i)].Text = TutorStepName(static_cast<TutorStep>(i));
        }
        return tasks;
    }

    // A tutor with one task per step, started at the given step.
    Tutor* MakeTutor(int step) {
        Prefs::SetInt("Tutor", step);
        tutor = Create("Tutor")->AddComponent<Tutor>();
        tutor->SetTasks(Tasks());
        return tutor;
    }

    void PutPlayerOn(Builder* zone) { player->transform()->SetPosition(zone->transform()->position()); }
    void TakePlayerAway() { player->transform()->SetPosition(AWAY); }
    // The stick held without the body moving: the player counts as walking.
    void HoldStick(bool held) {
        body->SetConstraints(held ? RigidBodyConstraints::FreezeAll : RigidBodyConstraints::FreezeRotation);
        script->SetStick(held ? Vector2{0.f, 1.f} : Vector2{0.f, 0.f});
    }

    int Money() const { return SaveManager::GetSaveData().Money; }
    void SetMoney(int value) { SaveManager::AddMoney(value, true); }

    // Coins flying in the scene.
    size_t CoinsInFlight() const {
        size_t n = 0;
        for (GameObject* root : runtime->activeScene()->rootObjects()) {
            if (root->IsAlive() && root->name() == "Money") {
                ++n;
            }
        }
        return n;
    }

    static constexpr Vector3 AWAY{30.f, 0.f, 30.f};

    ScriptedInput* script = nullptr;
    ResourcePrefabsContainer* catalogue = nullptr;
    ResourceChunkFactory factory;
    FloatingJoystick* joystick = nullptr;
    UIController* ui = nullptr;
    IngamePanel* ingame = nullptr;
    UpgradeUIController* upgrades = nullptr;
    Text* moneyText = nullptr;
    RigidBody* body = nullptr;
    PlayerController* player = nullptr;
    Tutor* tutor = nullptr;
};

} // namespace meadow::test
