/*
 * Places the camera at the target's position plus the zoomed offset in each LateUpdate while
 * _isFollow is set. The showcase poses clear that flag and tween position and rotation instead,
 * and ReturnToTarget tweens back and sets it again on arrival. The target is kept as a Ref to its
 * game object, so its users go through GetCurrentTarget and handle null.
 */
#include "game/player/CameraMovement.h"

#include "engine/anim/Tweens.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "game/player/PlayerController.h"

namespace meadow {

MEADOW_COMPONENT(CameraMovement);

void CameraMovement::Fields(FieldVisitor& f) {
    f("_offset", _offset);
    f("_zoom", _zoom);
    f("_zoomEndValue", _zoomEndValue);
    f("_zoomDuration", _zoomDuration, Range(0.0, 60.0));
    f("_ease", _ease);
    f("_positionForAnimal", _positionForAnimal);
    f("_rotationForAnimal", _rotationForAnimal);
    f("_durationForAnimal", _durationForAnimal, Range(0.0, 60.0));
    f("_easeForAnimal", _easeForAnimal);
    f("_positionForSkins", _positionForSkins);
    f("_rotationForSkins", _rotationForSkins);
    f("_durationForSkins", _durationForSkins, Range(0.0, 60.0));
    f("_easeForSkins", _easeForSkins);
    f("_positionForCowSex", _positionForCowSex);
    f("_rotationForCowSex", _rotationForCowSex);
    f("_durationForCowSex", _durationForCowSex, Range(0.0, 60.0));
    f("_easeForCowSex", _easeForCowSex);
}

void CameraMovement::Init(PlayerController* playerController) {
    SetTarget(playerController ? playerController->transform() : nullptr);
    // Follows in world space, whatever rig the scene put the camera under.
    transform()->SetParent(nullptr, true);
}

void CameraMovement::SetTarget(Transform* target) {
    _target = Ref<GameObject>(target ? target->gameObject() : nullptr);
}

Transform* CameraMovement::GetCurrentTarget() const {
    GameObject* go = _target.get();
    return go ? go->transform() : nullptr;
}

void CameraMovement::LateUpdate() {
    if (_isFollow) {
        if (Transform* target = GetCurrentTarget()) {
            // With the default offset (0, 12, -9) and a zoom of 0.7 the camera sits 8.4 above the
            // target and 6.3 back along z.
            transform()->SetPosition(target->position() + _offset * _zoom);
        }
    }
    // Development shortcut.
    if (Input::GetKeyDown(Key::Z)) {
        _zoomTween.Kill();
        // Only _zoom is tweened; the camera itself moves through the follow step above, so during
        // a pose the value changes without visible effect.
        _zoomTween = Tweens::DoFloat([this] { return _zoom; }, [this](float v) { _zoom = v; }, _zoomEndValue,
                                     _zoomDuration, this)
                         .SetEase(_ease);
    }
}

void CameraMovement::GoToPose(const Vector3& position, const Vector3& eulerAngles, float duration, Ease ease) {
    // Cleared before the tweens start, since LateUpdate would otherwise overwrite the tweened
    // position with the follow position.
    _isFollow = false;
    Tweens::DoMove(transform(), position, duration).SetEase(ease);
    Tweens::DoRotate(transform(), eulerAngles, duration).SetEase(ease);
}

void CameraMovement::ZoomForAnimalSwitch() {
    GoToPose(_positionForAnimal, _rotationForAnimal, _durationForAnimal, _easeForAnimal);
}

void CameraMovement::ZoomForSkinSwitch() {
    Transform* target = GetCurrentTarget();
    // The skin position is an offset from where the target stands at the call, or from the origin
    // without a target; the other two poses pass their positions unchanged.
    const Vector3 base = target ? target->position() : Vec3::zero;
    GoToPose(base + _positionForSkins, _rotationForSkins, _durationForSkins, _easeForSkins);
}

void CameraMovement::ReturnToTarget(const Vector3& eulerAngles, float duration) {
    Transform* target = GetCurrentTarget();
    if (!target) {
        // With nowhere to fly to, following is switched on at once and takes effect when a target
        // is set.
        _isFollow = true;
        return;
    }
    _isFollow = false;
    // The destination is fixed when the flight starts. If the target walks 2 units meanwhile, the
    // first follow step after completion covers those 2 units in one frame.
    Tweens::DoMove(transform(), target->position() + GetZoomedOffset(), duration)
        .SetEase(Ease::InOutSine)
        .OnComplete([this] { _isFollow = true; });
    Tweens::DoRotate(transform(), eulerAngles, duration).SetEase(Ease::InOutSine);
}

void CameraMovement::ZoomForCowSex() {
    GoToPose(_positionForCowSex, _rotationForCowSex, _durationForCowSex, _easeForCowSex);
}

} // namespace meadow
