#pragma once

#include "engine/anim/Ease.h"
#include "engine/anim/Tween.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace meadow {

class PlayerController;

// The camera rig: keeps the camera at a fixed offset from its target, exactly and without turning
// it, so the viewing angle set in the scene never changes while following. Following can be
// switched off so that the tutorial glide and the showcase poses move the camera instead.
class CameraMovement : public Behaviour {
public:
    void Init(PlayerController* playerController);

    void SetTarget(Transform* target);
    Transform* GetCurrentTarget() const;
    void SetCanFollow(bool value) { _isFollow = value; }
    bool IsFollowing() const { return _isFollow; }
    Vector3 GetZoomedOffset() const { return _offset * _zoom; }

    void ZoomForAnimalSwitch();
    void ZoomForSkinSwitch();
    void ZoomForCowSex();
    // Flies back behind the target with the given heading (the one it followed with) and follows
    // it again once there.
    void ReturnToTarget(const Vector3& eulerAngles, float duration);
    float durationForCowSex() const { return _durationForCowSex; }

    float zoom() const { return _zoom; }
    void SetZoom(float zoom) { _zoom = zoom; }
    const Vector3& offset() const { return _offset; }

    void Fields(FieldVisitor& f) override;
    void LateUpdate() override;

private:
    void GoToPose(const Vector3& position, const Vector3& eulerAngles, float duration, Ease ease);

    Vector3 _offset{0.f, 12.f, -9.f};
    float _zoom = 1.f;
    float _zoomEndValue = 0.7f;
    float _zoomDuration = 0.5f;
    Ease _ease = Ease::OutQuad;
    Vector3 _positionForAnimal{0.f};
    Vector3 _rotationForAnimal{0.f};
    float _durationForAnimal = 0.5f;
    Ease _easeForAnimal = Ease::InOutSine;
    Vector3 _positionForSkins{0.f};
    Vector3 _rotationForSkins{0.f};
    float _durationForSkins = 0.5f;
    Ease _easeForSkins = Ease::InOutSine;
    Vector3 _positionForCowSex{0.f};
    Vector3 _rotationForCowSex{0.f};
    float _durationForCowSex = 0.5f;
    Ease _easeForCowSex = Ease::InOutSine;

    Ref<GameObject> _target;
    bool _isFollow = true;
    Tween _zoomTween;
};

} // namespace meadow
