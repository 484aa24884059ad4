#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace meadow {

// Puts a figure's hands on a held tool: while enabled, each arm (a shoulder node whose arm hangs
// along its local -Y) is swung so that it points at its hand target, blended by the weight. On
// disable the arms go back to the rest pose they had when the component woke.
class HandsIK : public Behaviour {
public:
    float weight() const { return _weight; }
    void SetWeight(float weight) { _weight = Mathf::Clamp01(weight); }

    void Fields(FieldVisitor& f) override;
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

    // The local rotation that points the arm's -Y at target (world space), blended from rest.
    static Quaternion Solve(const Transform& shoulder, const Quaternion& restLocal, const Vector3& target,
                            float weight);

private:
    void Restore();

    Transform* _leftArm = nullptr;
    Transform* _rightArm = nullptr;
    Transform* _leftTarget = nullptr;
    Transform* _rightTarget = nullptr;
    float _weight = 1.f;
    Quaternion _leftRest{1.f, 0.f, 0.f, 0.f};
    Quaternion _rightRest{1.f, 0.f, 0.f, 0.f};
};

} // namespace meadow
