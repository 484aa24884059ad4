/*
 * Gives UI tests a private runtime to build canvases and widgets in, and a scripted pointer to
 * work them with. A test starts with MakeCanvas, hangs nodes, images or buttons under it, queues
 * pointer steps through script() or Tap, and runs Frames so that they are delivered. Button clicks
 * collect in one list in the order they arrive. Sizes and positions given to the helpers are
 * canvas units, while pointer positions are screen pixels with y down.
 */
#pragma once

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace meadow {

// A runtime with an empty scene, an event system and scripted input, on the default 540 x 960 screen, where a
// 1080 x 1920 canvas has a scale factor of 0.5: a node of 200 x 100 units covers 100 x 50 pixels.
class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        // Input and the raycaster's world camera are static and outlive a test, so both are reset
        // here and again in the destructor to keep one test's screen size or camera out of the
        // next.
        Input::Reset();
        GraphicRaycaster::ClearWorldCamera();
        scene = runtime.activeScene();
        // The runtime takes ownership of the system, and input only points at it.
        input = runtime.AddSystem(std::make_unique<ScriptedInputSystem>());
        events = scene->CreateGameObject("EventSystem")->AddComponent<EventSystem>();
    }
    ~UiFixture() override {
        Input::Reset();
        GraphicRaycaster::ClearWorldCamera();
    }

    void Frames(int n) {
        // The step is fixed at 1/60 s, so timing is repeatable: Frames(6) is 0.1 s.
        for (int i = 0; i < n; ++i) {
            runtime.Frame(1.f / 60.f);
        }
    }
    ScriptedInput& script() { return input->script; }
    // Down, up, and a frame for the events to land.
    void Tap(Vector2 screen, int id = 0) {
        script().Tap(screen, id);
        Frames(3);
    }

    GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0, bool raycaster = true) {
        GameObject* go = scene->CreateGameObject(name);
        go->AddComponent<RectTransform>();
        auto* canvas = go->AddComponent<Canvas>();
        canvas->SetSortingOrder(sortingOrder);
        if (raycaster) {
            go->AddComponent<GraphicRaycaster>();
        }
        return go;
    }

    static RectTransform* AddRect(GameObject* go, Vector2 anchoredPosition, Vector2 size) {
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(anchoredPosition);
        return rt;
    }

    // The anchors and pivot keep their defaults, which are the centre, so the position is measured
    // from the parent's centre. Directly on a canvas, {100, 0} with size {400, 400} is centred at
    // pixel (320, 480) and covers x 220 to 420.
    GameObject* MakeNode(GameObject* parent, const std::string& name, Vector2 anchoredPosition = {0, 0},
                         Vector2 size = {200, 100}) {
        GameObject* go = scene->CreateGameObject(name, parent->transform());
        AddRect(go, anchoredPosition, size);
        return go;
    }

    Image* MakeImage(GameObject* parent, const std::string& name, Vector2 anchoredPosition = {0, 0},
                     Vector2 size = {200, 100}) {
        return MakeNode(parent, name, anchoredPosition, size)->AddComponent<Image>();
    }

    // A button with an image that records its clicks under its name.
    Button* MakeButton(GameObject* parent, const std::string& name, Vector2 anchoredPosition = {0, 0},
                       Vector2 size = {200, 100}) {
        GameObject* go = MakeNode(parent, name, anchoredPosition, size);
        go->AddComponent<Image>();
        auto* button = go->AddComponent<Button>();
        // The name is captured by copy because the parameter is a reference, often to a temporary
        // that is gone by the time a click arrives.
        button->OnClick.Add([this, name] { clicks.push_back(name); });
        return button;
    }

    // The result is in screen pixels, so it can go straight to Tap or a script step.
    static Vector2 Centre(const Component* c) { return RectTransform::Of(c->gameObject())->GetScreenRect().center(); }

    Runtime runtime;
    Scene* scene = nullptr;
    ScriptedInputSystem* input = nullptr;
    EventSystem* events = nullptr;
    std::vector<std::string> clicks;
};

} // namespace meadow
