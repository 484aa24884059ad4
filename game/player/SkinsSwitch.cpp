/*
 * Lets the player's look be changed by keys or by buttons, both of which end in Switch. P runs
 * Open, which zooms the camera, makes the main figure dance and shows the skin panel. Switch hides
 * the main figure, leaves one model of _skins active and rescales the buttons, which are matched
 * to the models by index. Camera and UI are looked up once in Start and may be absent.
 */
#include "game/player/SkinsSwitch.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Tweens.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/player/CameraMovement.h"
#include "game/ui/UIController.h"

#include <algorithm>

namespace meadow {

MEADOW_COMPONENT(SkinsSwitch);

namespace {
// The position in this array is the skin index: O picks 0, Y picks 3. A key beyond the number of
// skins is turned away by the range check in Switch.
constexpr Key SWITCH_KEYS[] = {Key::O, Key::I, Key::U, Key::Y};
constexpr const char* DANCE = "Dance";
} // namespace

void SkinsSwitch::Fields(FieldVisitor& f) {
    f("_mainPlayerSkin", _mainPlayerSkin);
    f("_skinslButtons", _skinslButtons);
    f("_skins", _skins);
    f("_animTriggers", _animTriggers);
}

void SkinsSwitch::Start() {
    _camera = Ref<CameraMovement>(FindObjectOfType<CameraMovement>());
    _ui = Ref<UIController>(FindObjectOfType<UIController>());
    _tweens.assign(_skinslButtons.size(), Tween());
    for (size_t i = 0; i < _skinslButtons.size(); ++i) {
        if (Button* button = _skinslButtons[i].get()) {
            // Captured by value, because the click comes long after the loop variable is gone.
            const int index = static_cast<int>(i);
            button->OnClick.Add(this, [this, index] { Switch(index); });
        }
    }
}

void SkinsSwitch::Update() {
    if (Input::GetKeyDown(Key::P)) {
        Open();
    }
    for (size_t i = 0; i < std::size(SWITCH_KEYS); ++i) {
        if (Input::GetKeyDown(SWITCH_KEYS[i])) {
            Switch(static_cast<int>(i));
        }
    }
}

void SkinsSwitch::Open() {
    if (CameraMovement* camera = _camera.get()) {
        camera->ZoomForSkinSwitch();
    }
    if (_mainPlayerSkin) {
        FaceCamera(_mainPlayerSkin);
        if (Animator* animator = _mainPlayerSkin->GetComponentInChildren<Animator>()) {
            animator->SetTrigger(DANCE);
        }
    }
    if (UIController* ui = _ui.get()) {
        ui->ShowSkinPanel(true);
    }
}

void SkinsSwitch::Switch(int index) {
    // Checked before anything is hidden, so a bad index leaves the present figure standing.
    if (index < 0 || static_cast<size_t>(index) >= _skins.size()) {
        return;
    }
    if (_mainPlayerSkin) {
        _mainPlayerSkin->SetActive(false);
    }
    // One slot per skin, since Start sized the list by the buttons and the two counts may differ.
    _tweens.resize(_skins.size());
    for (size_t i = 0; i < _skins.size(); ++i) {
        // Ends the previous scaling first, so that two tweens do not pull one button towards
        // different sizes after quick switches.
        _tweens[i].Kill();
        const bool shown = static_cast<int>(i) == index;
        if (GameObject* model = _skins[i]) {
            model->SetActive(shown);
            if (shown) {
                FaceCamera(model);
                Animator* animator = model->GetComponentInChildren<Animator>();
                if (animator && !_animTriggers.empty()) {
                    animator->SetTrigger(
                        _animTriggers[static_cast<size_t>(Random::Range(0, static_cast<int>(_animTriggers.size())))]);
                }
            }
        }
        // Skins may outnumber buttons: with four skins and three buttons the fourth model still
        // switches, without a tween.
        Button* button = i < _skinslButtons.size() ? _skinslButtons[i].get() : nullptr;
        if (button) {
            _tweens[i] = Tweens::DoScale(button->transform(), shown ? SHOWN_BUTTON_SCALE : OTHER_BUTTON_SCALE,
                                         BUTTON_TWEEN_DURATION);
        }
    }
}

void SkinsSwitch::FaceCamera(GameObject* model) const {
    const CameraMovement* camera = _camera.get();
    if (!camera) {
        return;
    }
    Vector3 toCamera = camera->transform()->position() - model->transform()->position();
    // Dropping the height keeps the model upright when the camera looks down on it. A camera
    // straight above leaves no horizontal direction, and the model then keeps its heading.
    toCamera.y = 0.f;
    if (toCamera.x * toCamera.x + toCamera.z * toCamera.z > 1e-8f) {
        model->transform()->SetForward(toCamera);
    }
}

} // namespace meadow
