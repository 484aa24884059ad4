#pragma once

#include "engine/core/Behaviour.h"

namespace meadow {

class Animator;

// Drives a character's animator by the parameter names and the layer index that the animation
// assets bind to. Shared by the player and the workers.
class CharacterAnimation : public Behaviour {
public:
    static const int SPEED;
    static const int FALL;
    static const int SLAP;
    static const int JUMP_TO_TRACTOR_TRIGGER;
    static const int IS_JUMPED_TO_TRACTOR_HASH;
    // The upper-body layer whose weight blends the arms into the sawing pose.
    static constexpr int SAWING_LAYER = 1;

    void Init(Animator* animator);
    Animator* animator() const { return _animator; }

    void SetSpeedBlendTreeValue(float value);
    float GetSpeedBlendTreeValue() const;
    void SetIsMoving(bool value);
    void SetSawingActive(bool value);
    void SetSawingLayerWeight(float value);
    float GetSawingLayerWeight() const;
    void SetIsJumpingToTractor(bool value);
    void Falling();
    void Slap();

private:
    Animator* _animator = nullptr;
};

} // namespace meadow
