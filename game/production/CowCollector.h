#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/math/Math.h"
#include "game/resources/ResourceCollector.h"

namespace meadow {

class Animator;
class Transform;

// A cow's feeder: the fodder mesh grows with the fill level, and the cow eats while it holds
// anything.
class CowCollector : public ResourceCollector {
public:
    static constexpr float SCALE_LERP_SPEED = 2.5f;

    const int EAT_HASH;

    CowCollector();

    void Start() override;
    void Update() override;
    void UpdateVisual(float percentage) override;

    float scaleTarget() const { return _scaleTarget; }
    const Vector3& startObjectScale() const { return _startObjectScale; }
    // For scenes built in code; files set them through Fields.
    void SetVisual(Transform* objToScale, Animator* animator, AnimationCurve scaleCurve);

    void Fields(FieldVisitor& f) override;

private:
    AnimationCurve _scaleCurve;
    Animator* _animator = nullptr;
    Transform* _objToScale = nullptr;
    Vector3 _startObjectScale{1.f};
    float _scaleTarget = 0.f;
};

} // namespace meadow
