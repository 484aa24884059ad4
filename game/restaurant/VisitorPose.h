#pragma once

#include "engine/core/Behaviour.h"

namespace meadow {

class Animator;
class Transform;

// Poses a visitor's figure of primitives from its animator: legs and arms swing while "Move" is
// set, the left arm holds the drink forward by the carrying layer's weight, and "Sitting" lowers
// the body onto the chair with the legs forward while the left hand lifts the drink to the mouth
// now and then. "Landing" squashes the figure once as it lands in the queue.
class VisitorPose : public Behaviour {
public:
    void Fields(FieldVisitor& f) override;
    void Awake() override;
    void LateUpdate() override;

private:
    Animator* _animator = nullptr;
    Transform* _body = nullptr;
    Transform* _leftLeg = nullptr;
    Transform* _rightLeg = nullptr;
    Transform* _leftArm = nullptr;
    Transform* _rightArm = nullptr;
    float _walkRate = 1.8f;
    float _legSwing = 35.f;
    float _armSwing = 30.f;
    float _sitDrop = 0.28f;
    float _sipPeriod = 2.5f;

    float _phase = 0.f;
    float _sitTime = 0.f;
    float _landing = 0.f;
};

} // namespace meadow
