#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "game/workers/AnimalType.h"

namespace meadow {

class Animator;

// A companion that trails the player while active: it aims at a point _distanceToPlayer behind
// the player on the line from itself, closes a fixed share of the gap each frame, stands while
// within _stoppingDistance and keeps turning toward the last direction it moved in. Inactive, it
// stays where it is. A stopping distance beyond _distanceToPlayer leaves it short of its target
// for good, showing its walk where it stands.
class AnimalBehaviour : public Behaviour {
public:
    static const int MOVE_HASH;
    static const int JUMP_TRIGGER;
    static const int STOP_SIT;
    // The float the figure's posing reads for its walk: 1 while "Move" is true, else 0.
    static const int SPEED_HASH;

    AnimalType Type = AnimalType::Dog;

    // Stores the followed node and finds the animator among the animal's children.
    void Init(Transform* player);

    virtual void ActivateBehaviour();
    virtual void DeactivateBehaviour();

    void SetMoveValueInAnimator(bool value);
    void JumpTriggerAnimation();
    void StopSitTriggerAnimation();

    bool isMove() const { return _isMove; }
    // Null once the followed object is gone.
    Transform* playerTransform() const { return _player ? _playerTransform : nullptr; }
    Animator* animator() const { return _animator; }
    Vector3 targetPosition() const { return _targetPosition; }

    void Fields(FieldVisitor& f) override;
    void Update() override;

protected:
    // One frame of following; called by Update while active.
    void Follow(float deltaTime);

    float _distanceForAnimation = 0.01f;
    float _distanceToPlayer = 1.f;
    float _stoppingDistance = 1.f;
    float _lerpMoveSpeed = 4.f;
    float _lerpRotateSpeed = 6.f;

    Animator* _animator = nullptr;
    Transform* _playerTransform = nullptr;
    // The followed node's object: a destroyed player is not read.
    Ref<GameObject> _player;
    Vector3 _targetPosition{0.f};
    Vector3 _moveDirection{0.f};
    bool _isMove = false;
};

} // namespace meadow
