/*
 * Builds a complete UI scene in its constructor and gives tests the handles to drive it. The
 * joystick comes first because the in-game panel is handed its game object; then come the panels,
 * the parts they need and the list the controller is given. The controller is left uninitialised,
 * so a test calls ui->Init before it switches panels. After that, input queued through script()
 * takes effect as Frames() advances the runtime. Input and the raycaster's world camera are static
 * state shared between tests, so they are reset on the way in and on the way out.
 */
#pragma once

#include "engine/assets/Template.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ReviewPanel.h"
#include "game/core/SaveManager.h"
#include "game/ui/CheatsPanel.h"
#include "game/ui/IngamePanel.h"
#include "game/ui/UIController.h"
#include "game/upgrades/UpgradeUIController.h"
#include "game/workers/DogPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace meadow::test {

using PanelType = UIController::UIPanelType;

// The game's five panels under one controller, on the default 540 x 960 screen (a 1080 x 1920
// canvas has a scale factor of 0.5), with the joystick on a canvas of its own below them, an event
// system and scripted input. Only the in-game panel keeps the joystick usable.
class PanelFixture : public ::testing::Test {
protected:
    PanelFixture() {
        Input::Reset();
        GraphicRaycaster::ClearWorldCamera();
        // With true the amount replaces the balance, so a test starts from exactly 50 whatever ran
        // before it. With false it is added: 45 and then AddMoney(10, false) gives 55.
        SaveManager::AddMoney(50, true);
        scene = runtime.activeScene();
        input = runtime.AddSystem(std::make_unique<ScriptedInputSystem>());
        scene->CreateGameObject("EventSystem")->AddComponent<EventSystem>();
        BuildJoystick();

        GameObject* root = scene->CreateGameObject("UI");
        ui = root->AddComponent<UIController>();
        ingame = MakePanel<IngamePanel>(root, "IngamePanel");
        upgrades = MakePanel<UpgradeUIController>(root, "UpgradesPanel");
        dog = MakePanel<DogPanel>(root, "DogPanel");
        cheats = MakePanel<CheatsPanel>(root, "CheatsPanel");
        review = MakePanel<ReviewPanel>(root, "ReviewPanel");

        GameObject* icon = MakeNode(ingame->gameObject(), "MoneyIcon", {-100, 800}, {100, 100});
        // The icon and the text are decoration: left as raycast targets, they could take presses
        // meant for what lies beneath them.
        icon->AddComponent<Image>()->SetRaycastTarget(false);
        auto* text = MakeNode(ingame->gameObject(), "MoneyText", {60, 800}, {240, 100})->AddComponent<Text>();
        text->SetRaycastTarget(false);
        ingame->SetParts(icon->transform(), text, joystick->gameObject(), Template::Find("FlyingCoin"));
        taskBox = MakeNode(ingame->gameObject(), "TaskBox", {0, 500}, {600, 150})->transform();

        // A button on the upgrade panel, over the joystick area, to see which canvas takes presses.
        GameObject* close = MakeNode(upgrades->gameObject(), "Close", {0, -500}, {300, 150});
        close->AddComponent<Image>();
        close->AddComponent<Button>()->OnClick.Add([this] { ++closeClicks; });

        // The flag in each entry is the joystick setting that goes with the panel, applied when
        // the controller switches to it.
        ui->SetPanels({{PanelType::Ingame, ingame, true},
                       {PanelType::Upgrades, upgrades, false},
                       {PanelType::Dog, dog, false},
                       {PanelType::Cheats, cheats, false},
                       {PanelType::Review, review, false}});
        skinPanel = scene->CreateGameObject("SkinSwitchPanel");
        // Starts inactive, so a test that asks for it to be shown sees a real change.
        skinPanel->SetActive(false);
        ui->SetSkinSwitchPanel(skinPanel);
    }
    ~PanelFixture() override {
        Input::Reset();
        GraphicRaycaster::ClearWorldCamera();
    }

    // Time moves in fixed steps of 1/60 s, so Frames(30) is half a second of game time however
    // long the test takes to run.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime.Frame(FRAME);
        }
    }
    ScriptedInput& script() { return input->script; }

    // Position and size are in canvas units: at the scale factor of 0.5 a 300 x 150 node covers
    // 150 x 75 screen pixels.
    GameObject* MakeNode(GameObject* parent, const std::string& name, Vector2 anchoredPosition, Vector2 size) {
        GameObject* go = scene->CreateGameObject(name, parent->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(anchoredPosition);
        return go;
    }

    // Each panel gets its own canvas and raycaster, which lets one panel stop taking presses
    // without affecting the others. The panel component goes on last, when the rest of its object
    // is in place.
    template <class T> T* MakePanel(GameObject* root, const std::string& name) {
        GameObject* go = scene->CreateGameObject(name, root->transform());
        go->AddComponent<RectTransform>();
        go->AddComponent<Canvas>()->SetSortingOrder(2);
        go->AddComponent<GraphicRaycaster>();
        return go->AddComponent<T>();
    }

    void BuildJoystick() {
        GameObject* canvas = scene->CreateGameObject("JoystickCanvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>()->SetSortingOrder(1);
        canvas->AddComponent<GraphicRaycaster>();
        GameObject* area = MakeNode(canvas, "Joystick", {0, 0}, {0, 0});
        // With zero size and offset the anchors alone set the area: full width and 60% of the
        // height. On the 960-pixel screen that is y 384 to 960, counted from the top as the
        // scripted pointer does.
        RectTransform::Of(area)->SetAnchors({0, 0}, {1, 0.6f});
        // Invisible but still a raycast target, which is how the area receives presses. The
        // background and the handle are not targets, so they never get in its way.
        area->AddComponent<Image>()->SetColor(Colors::clear);
        GameObject* bg = MakeNode(area, "Background", {0, 0}, {300, 300});
        bg->AddComponent<Image>()->SetRaycastTarget(false);
        MakeNode(bg, "Handle", {0, 0}, {120, 120})->AddComponent<Image>()->SetRaycastTarget(false);
        joystick = area->AddComponent<FloatingJoystick>();
    }

    std::vector<UIPanel*> Panels() const { return {ingame, upgrades, dog, cheats, review}; }

    static constexpr float FRAME = 1.f / 60.f;

    // Owns the scene and the input system; the raw pointers below only borrow from it and are
    // valid no longer than it lives.
    Runtime runtime;
    Scene* scene = nullptr;
    ScriptedInputSystem* input = nullptr;
    UIController* ui = nullptr;
    IngamePanel* ingame = nullptr;
    UpgradeUIController* upgrades = nullptr;
    DogPanel* dog = nullptr;
    CheatsPanel* cheats = nullptr;
    ReviewPanel* review = nullptr;
    FloatingJoystick* joystick = nullptr;
    GameObject* skinPanel = nullptr;
    Transform* taskBox = nullptr;
    int closeClicks = 0;
};

} // namespace meadow::test
