/*
 * Translates character actions into animator parameters and one layer weight. Init has to supply
 * the animator first; without one, setters do nothing and getters return 0.
 */
#include "game/characters/CharacterAnimation.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"

namespace meadow {

MEADOW_COMPONENT(CharacterAnimation);

// Hashed once during static initialisation, so StringToHash must not need anything set up later at
// run time.
const int CharacterAnimation::SPEED = Animator::StringToHash("Speed");
const int CharacterAnimation::FALL = Animator::StringToHash("Fall");
const int CharacterAnimation::SLAP = Animator::StringToHash("Slap");
const int CharacterAnimation::JUMP_TO_TRACTOR_TRIGGER = Animator::StringToHash("JumpToTractorTrigger");
const int CharacterAnimation::IS_JUMPED_TO_TRACTOR_HASH = Animator::StringToHash("IsJumpedToTractor");

void CharacterAnimation::Init(Animator* animator) {
    _animator = animator;
}

void CharacterAnimation::SetSpeedBlendTreeValue(float value) {
    if (_animator) {
        _animator->SetFloat(SPEED, value);
    }
}

float CharacterAnimation::GetSpeedBlendTreeValue() const {
    return _animator ? _animator->GetFloat(SPEED) : 0.f;
}

void CharacterAnimation::SetIsMoving(bool value) {
    SetSpeedBlendTreeValue(value ? 1.f : 0.f);
}

// Jumps straight to full or no weight; a gradual blend goes through SetSawingLayerWeight.
void CharacterAnimation::SetSawingActive(bool value) {
    SetSawingLayerWeight(value ? 1.f : 0.f);
}

void CharacterAnimation::SetSawingLayerWeight(float value) {
    if (_animator) {
        _animator->SetLayerWeight(SAWING_LAYER, value);
    }
}

float CharacterAnimation::GetSawingLayerWeight() const {
    return _animator ? _animator->GetLayerWeight(SAWING_LAYER) : 0.f;
}

// The bool is set before the trigger, so both are in place when the animator next evaluates.
// Passing false clears only the bool and fires nothing.
void CharacterAnimation::SetIsJumpingToTractor(bool value) {
    if (!_animator) {
        return;
    }
    _animator->SetBool(IS_JUMPED_TO_TRACTOR_HASH, value);
    if (value) {
        _animator->SetTrigger(JUMP_TO_TRACTOR_TRIGGER);
    }
}

void CharacterAnimation::Falling() {
    if (_animator) {
        _animator->SetTrigger(FALL);
    }
}

void CharacterAnimation::Slap() {
    if (_animator) {
        _animator->SetTrigger(SLAP);
    }
}

} // namespace meadow
