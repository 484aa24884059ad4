/*
 * Turns calls about a visitor's movement, sitting and carrying into animator parameters. Init must
 * come first: until it has found an animator, the setters do nothing.
 */
#include "game/restaurant/VisitorAnimationController.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

namespace meadow {

MEADOW_COMPONENT(VisitorAnimationController);

// Hashed once and shared by all visitors. The strings must match the parameter names in the
// animator controller.
const int VisitorAnimationController::MOVE_HASH = Animator::StringToHash("Move");
const int VisitorAnimationController::LANDING_HASH = Animator::StringToHash("Landing");
const int VisitorAnimationController::SITTING_HASH = Animator::StringToHash("Sitting");

void VisitorAnimationController::Fields(FieldVisitor& f) {
    f("_animatorController", _animatorController);
}

void VisitorAnimationController::Init() {
    _animator = GetComponentInChildren<Animator>(true);
    if (_animator) {
        _animator->runtimeAnimatorController = _animatorController;
    }
}

void VisitorAnimationController::Landing() {
    if (_animator) {
        _animator->SetTrigger(LANDING_HASH);
    }
}

void VisitorAnimationController::SetMoveValue(bool value) {
    if (_animator) {
        _animator->SetBool(MOVE_HASH, value);
    }
}

void VisitorAnimationController::SetSittingValue(bool value) {
    if (_animator) {
        _animator->SetBool(SITTING_HASH, value);
    }
}

void VisitorAnimationController::SetCarryLayer(float value) {
    if (_animator) {
        // The weight blends the pose in: the visitor service sets 1 when the visitor leaves the
        // table and 0 once it is seated.
        _animator->SetLayerWeight(CARRY_LAYER, value);
    }
}

} // namespace meadow
