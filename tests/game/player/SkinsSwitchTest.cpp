// The skins showcase of the real Farm scene, through its keyboard shortcuts and its panel's buttons.
#include "game/player/SkinsSwitch.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/ScriptedInputSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/player/CameraMovement.h"
#include "game/player/PlayerController.h"
#include "game/ui/UIController.h"
#include "support/FarmScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace meadow {
namespace {

constexpr float FRAME = 1.f / 60.f;

class SkinsSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(test::StartFarmScene(runtime, error)) << error;
        input = &runtime->GetOrAddSystem<ScriptedInputSystem>()->script;
        Frames(2);
        player = FindObjectOfType<PlayerController>();
        camera = FindObjectOfType<CameraMovement>();
        ASSERT_NE(player, nullptr);
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(FindObjectOfType<SkinsSwitch>(), nullptr);
        model = Child(player->gameObject(), "Model");
        for (const char* name : {"SkinA", "SkinB", "SkinC", "SkinD"}) {
            skins.push_back(Child(Child(player->gameObject(), "Skins"), name));
            ASSERT_NE(skins.back(), nullptr) << name;
        }
    }
    void TearDown() override { runtime.reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime->Frame(FRAME);
        }
    }
    static GameObject* Child(GameObject* parent, const std::string& name) {
        if (!parent) {
            return nullptr;
        }
        for (Transform* t : parent->transform()->children()) {
            if (t->gameObject()->name() == name) {
                return t->gameObject();
            }
        }
        return nullptr;
    }
    // Horizontal angle between the model's forward and the way to the camera, in degrees.
    float AngleToCamera(GameObject* go) const {
        Vector3 to = camera->transform()->position() - go->transform()->position();
        Vector3 forward = go->transform()->forward();
        to.y = forward.y = 0.f;
        return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(to), glm::normalize(forward)), -1.f, 1.f)));
    }
    GameObject* SkinButton(const char* name) const {
        return Child(Child(Child(FindObjectOfType<UIController>()->gameObject(), "SkinsPanel"), "Buttons"), name);
    }
    GameObject* SkinsPanel() const { return Child(FindObjectOfType<UIController>()->gameObject(), "SkinsPanel"); }
    std::vector<GameObject*> Shown() const {
        std::vector<GameObject*> shown;
        for (GameObject* go : skins) {
            if (go->activeSelf()) {
                shown.push_back(go);
            }
        }
        return shown;
    }
    // The colours a model is drawn in, as one comparable value.
    static std::multiset<std::tuple<int, int, int>> Colours(GameObject* go) {
        std::multiset<std::tuple<int, int, int>> out;
        for (MeshRenderer* r : go->GetComponentsInChildren<MeshRenderer>(true)) {
            const Color& c = r->color();
            out.insert({static_cast<int>(c.r * 255), static_cast<int>(c.g * 255), static_cast<int>(c.b * 255)});
        }
        return out;
    }

    std::unique_ptr<Runtime> runtime;
    ScriptedInput* input = nullptr;
    PlayerController* player = nullptr;
    CameraMovement* camera = nullptr;
    GameObject* model = nullptr;
    std::vector<GameObject*> skins;
};

// P: the camera leaves the player for the skins pose, the regular model turns to it and dances,
// and the skins panel comes up.
TEST_F(SkinsSwitchTest, PTurnsTheCameraAndTheModelAndShowsThePanel) {
    ASSERT_FALSE(SkinsPanel()->activeSelf());
    const Vector3 before = camera->transform()->position();
    input->TapKey(Key::P);
    Frames(1);
    EXPECT_FALSE(camera->IsFollowing());
    EXPECT_LT(AngleToCamera(model), 1.f);
    Animator* animator = model->GetComponentInChildren<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->CountInHistory(AnimatorRecordKind::Trigger, Animator::StringToHash("Dance")), 1);
    EXPECT_TRUE(SkinsPanel()->activeSelf());
    EXPECT_TRUE(Shown().empty()) << "the regular model stays until a skin is chosen";
    Frames(60);
    EXPECT_GT(glm::length(camera->transform()->position() - before), 0.5f) << "the camera turned to its pose";
}

// O, I, U and Y swap in models 0 to 3: the chosen one faces the camera and plays one of the
// triggers, its button grows and the others shrink; the regular model is hidden.
TEST_F(SkinsSwitchTest, EachShortcutSwapsInItsModel) {
    const std::vector<std::pair<Key, const char*>> keys = {
        {Key::O, "SkinAButton"}, {Key::I, "SkinBButton"}, {Key::U, "SkinCButton"}, {Key::Y, "SkinDButton"}};
    input->TapKey(Key::P);
    Frames(2);
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        input->TapKey(keys[i].first);
        Frames(1);
        EXPECT_FALSE(model->activeSelf());
        ASSERT_EQ(Shown(), std::vector<GameObject*>{skins[i]});
        EXPECT_LT(AngleToCamera(skins[i]), 1.f);
        Animator* animator = skins[i]->GetComponentInChildren<Animator>();
        ASSERT_NE(animator, nullptr);
        int fired = 0;
        for (const char* trigger : {"Wave", "Jump", "Spin"}) {
            fired += animator->CountInHistory(AnimatorRecordKind::Trigger, Animator::StringToHash(trigger));
        }
        EXPECT_GE(fired, 1);
        Frames(static_cast<int>(SkinsSwitch::BUTTON_TWEEN_DURATION / FRAME) + 2);
        for (size_t j = 0; j < keys.size(); ++j) {
            const float want = j == i ? SkinsSwitch::SHOWN_BUTTON_SCALE : SkinsSwitch::OTHER_BUTTON_SCALE;
            EXPECT_NEAR(SkinButton(keys[j].second)->transform()->localScale().x, want, 1e-3f) << j;
        }
    }
}

// The panel's buttons swap models too, through the UI's hit testing.
TEST_F(SkinsSwitchTest, ThePanelsButtonsSwapInTheirModels) {
    input->TapKey(Key::P);
    Frames(2);
    input->Tap(RectTransform::Of(SkinButton("SkinCButton"))->GetScreenRect().center());
    Frames(3);
    EXPECT_EQ(Shown(), std::vector<GameObject*>{skins[2]});
}

// The four models are drawn in colours of their own, none the regular model's.
TEST_F(SkinsSwitchTest, TheModelsAreVisiblyDifferent) {
    std::set<std::multiset<std::tuple<int, int, int>>> looks{Colours(model)};
    for (GameObject* skin : skins) {
        looks.insert(Colours(skin));
    }
    EXPECT_EQ(looks.size(), 1 + skins.size());
}

} // namespace
} // namespace meadow
