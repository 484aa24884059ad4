/*
 * Moves a companion after the player and drives its animator. Init stores the player and resets
 * target and heading, ActivateBehaviour switches following on, and Update then calls Follow each
 * frame. Follow picks the walk animation, moves the node toward a point short of the player and
 * turns it. Target and direction persist between frames, so the animal finishes its turn after it
 * has stopped moving.
 */
#include "game/workers/AnimalBehaviour.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace meadow {

MEADOW_COMPONENT(AnimalBehaviour);

const int AnimalBehaviour::MOVE_HASH = Animator::StringToHash("Move");
const int AnimalBehaviour::JUMP_TRIGGER = Animator::StringToHash("JumpTrigger");
const int AnimalBehaviour::STOP_SIT = Animator::StringToHash("StopSitTrigger");
const int AnimalBehaviour::SPEED_HASH = Animator::StringToHash("Speed");

void AnimalBehaviour::Fields(FieldVisitor& f) {
    f("_distanceForAnimation", _distanceForAnimation, Range(0.0, 100.0));
    f("_distanceToPlayer", _distanceToPlayer, Range(0.0, 100.0));
    f("_stoppingDistance", _stoppingDistance, Range(0.0, 100.0));
    f("_lerpMoveSpeed", _lerpMoveSpeed, Range(0.0, 1000.0));
    f("_lerpRotateSpeed", _lerpRotateSpeed, Range(0.0, 1000.0));
}

void AnimalBehaviour::Init(Transform* player) {
    _playerTransform = player;
    _player = Ref<GameObject>(player ? player->gameObject() : nullptr);
    _animator = GetComponentInChildren<Animator>(true);
    // Starting on its own position makes the gap zero, so the first Follow doesn't show a walk
    // before a target exists.
    _targetPosition = transform()->position();
    _moveDirection = transform()->forward();
    _moveDirection.y = 0.f;
}

void AnimalBehaviour::ActivateBehaviour() {
    _isMove = true;
}

void AnimalBehaviour::DeactivateBehaviour() {
    _isMove = false;
}

void AnimalBehaviour::SetMoveValueInAnimator(bool value) {
    if (_animator) {
        _animator->SetBool(MOVE_HASH, value);
        _animator->SetFloat(SPEED_HASH, value ? 1.f : 0.f);
    }
}

void AnimalBehaviour::JumpTriggerAnimation() {
    if (_animator) {
        _animator->SetTrigger(JUMP_TRIGGER);
    }
}

void AnimalBehaviour::StopSitTriggerAnimation() {
    if (_animator) {
        _animator->SetTrigger(STOP_SIT);
    }
}

void AnimalBehaviour::Update() {
    if (_isMove) {
        Follow(Time::deltaTime());
    }
}

void AnimalBehaviour::Follow(float deltaTime) {
    if (!_playerTransform || !_player) {
        return;
    }
    Transform* node = transform();
    Vector3 position = node->position();
    const Vector3 player = _playerTransform->position();

    // Squares are compared to avoid a root: 0.01 becomes 0.0001. The target is still the one from
    // the frame before, as the new one is set below.
    SetMoveValueInAnimator(SqrHorizontalDistance(position, _targetPosition) >
                           _distanceForAnimation * _distanceForAnimation);

    const Vector3 toPlayer = player - position;
    const float distance = Magnitude(toPlayer);
    // The second test prevents a division by zero when the stopping distance is 0.
    if (distance > _stoppingDistance && distance > 0.f) {
        _moveDirection = toPlayer / distance;
        // Flattened after the division and not normalized again. For an offset of (3, 4, 0) the
        // direction becomes (0.6, 0, 0), so with _distanceToPlayer 1 the target lies 0.6 to the
        // side, at the player's height.
        _moveDirection.y = 0.f;
        _targetPosition = player - _moveDirection * _distanceToPlayer;
        // A frame of 0.02 s at speed 4 covers 8% of the gap. The clamp keeps a long frame from
        // overshooting the target.
        node->SetPosition(Lerp(position, _targetPosition, Mathf::Clamp01(deltaTime * _lerpMoveSpeed)));
    }

    // Straight above or below the player there is no heading to turn to.
    Vector3 heading = Lerp(node->forward(), _moveDirection, Mathf::Clamp01(deltaTime * _lerpRotateSpeed));
    heading.y = 0.f;
    if (SqrMagnitude(heading) > 1e-8f) {
        node->SetForward(heading);
    }
}

} // namespace meadow
