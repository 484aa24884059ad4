#pragma once

#include "engine/anim/Tween.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace meadow {

class Button;
class CameraMovement;
class GameObject;
class UIController;

// A showcase of alternative character models, reached only through keyboard shortcuts: P turns
// the camera to the skins pose, turns the player's model to the camera, makes it dance and shows
// the skins panel; O, I, U, Y (or the panel's buttons) swap in model 0..3, which faces the camera
// and plays a random trigger of _animTriggers, while the other models' buttons shrink.
class SkinsSwitch : public Behaviour {
public:
    static constexpr float BUTTON_TWEEN_DURATION = 0.5f;
    static constexpr float SHOWN_BUTTON_SCALE = 1.2f;
    static constexpr float OTHER_BUTTON_SCALE = 0.8f;

    void Fields(FieldVisitor& f) override;
    void Start() override;
    void Update() override;

    // Shows the model of that index; nothing when it is not below the number of models.
    void Switch(int index);

private:
    void FaceCamera(GameObject* model) const;
    void Open();

    GameObject* _mainPlayerSkin = nullptr;
    std::vector<Ref<Button>> _skinslButtons;
    std::vector<GameObject*> _skins;
    std::vector<std::string> _animTriggers;
    std::vector<Tween> _tweens;
    Ref<CameraMovement> _camera;
    Ref<UIController> _ui;
};

} // namespace meadow
