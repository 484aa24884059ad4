#pragma once

#include "engine/core/Behaviour.h"

#include <string>

namespace meadow {

class Animator;
class HandsIK;

// Poses a figure built of primitives from its animator, for any character (the player, workers,
// visitors, the dog): the legs and arms swing with a cycle as far as a speed parameter asks; an
// upper-body layer's weight lifts the arms forward (sawing, carrying), and the arms stay with the
// hands IK while it is enabled; a bool parameter, when named, sits the figure down (legs raised
// and still). The limbs are pivot nodes (hip, shoulder) whose parts hang below them; any may be
// missing.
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
    std::string _speedParameter = "Speed";
    float _legSwing = 35.f;
    float _armSwing = 30.f;
    // The layer whose weight lifts the arms, and the angle of a full lift (negative is forward).
    int _armsLayer = 1;
    float _armsLift = -70.f;
    // No sitting when empty.
    std::string _sittingParameter;
    float _sittingLegAngle = -90.f;
    // The parameters' hashes, taken when the component wakes.
    int _speedId = 0;
    int _sittingId = 0;
};

} // namespace meadow
