#pragma once

#include "engine/core/Behaviour.h"

#include <string>

namespace meadow {

class Animator;
class HandsIK;

// Poses a figure built of primitives from its animator: legs and arms swing with the walk cycle,
// as far as "Speed" asks; the arms stay with the hands IK while it holds the saw. The limbs are
// pivot nodes (hip, shoulder) whose parts hang below them.
class CharacterPose : public Behaviour {
public:
    void Fields(FieldVisitor& f) override;
    void Awake() override;
    void LateUpdate() override;

    // The swing in degrees for a cycle phase (0..1) and a speed.
    static float Swing(float phase, float speed, float amplitude);

private:
    Animator* _animator = nullptr;
    HandsIK* _handsIK = nullptr;
    Transform* _leftLeg = nullptr;
    Transform* _rightLeg = nullptr;
    Transform* _leftArm = nullptr;
    Transform* _rightArm = nullptr;
    std::string _cycle = "Walk";
    float _legSwing = 35.f;
    float _armSwing = 30.f;
};

} // namespace meadow
