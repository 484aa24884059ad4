/*
 * Shows how full a cow's feeder is through the height of a mesh and a flag on the animator.
 * UpdateVisual only sets a target height; Update eases the mesh toward it and switches the eating
 * flag by the amount the base class holds.
 */
#include "game/production/CowCollector.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace meadow {

MEADOW_COMPONENT(CowCollector);

CowCollector::CowCollector() : EAT_HASH(Animator::StringToHash("Eat")) {}

void CowCollector::Fields(FieldVisitor& f) {
    ResourceCollector::Fields(f);
    f("_scaleCurve", _scaleCurve);
    f("_animator", _animator);
    f("_objToScale", _objToScale);
}

void CowCollector::SetVisual(Transform* objToScale, Animator* animator, AnimationCurve scaleCurve) {
    _objToScale = objToScale;
    _animator = animator;
    _scaleCurve = std::move(scaleCurve);
}

void CowCollector::Start() {
    // Taken before the base applies the empty visual, which reads it.
    if (_objToScale) {
        _startObjectScale = _objToScale->localScale();
    }
    ResourceCollector::Start();
}

void CowCollector::UpdateVisual(float percentage) {
    ResourceCollector::UpdateVisual(percentage);
    // The curve's result is clamped, so with a start height of 2 a value of 0.5 gives 1, and 1.3
    // still gives 2.
    _scaleTarget = _startObjectScale.y * Mathf::Clamp01(_scaleCurve.Evaluate(percentage));
}

void CowCollector::Update() {
    ResourceCollector::Update();
    if (_animator) {
        const bool eating = _animator->GetBool(EAT_HASH);
        if (_resourceAmount > 0 && !eating) {
            _animator->SetBool(EAT_HASH, true);
        } else if (_resourceAmount <= 0 && eating) {
            _animator->SetBool(EAT_HASH, false);
        }
    }
    if (_objToScale) {
        // Closes a share of the remaining gap: a frame of 0.02 seconds at speed 2.5 covers 5
        // percent, so the mesh slows as it nears the target.
        const float y = Mathf::Lerp(_objToScale->localScale().y, _scaleTarget, Time::deltaTime() * SCALE_LERP_SPEED);
        _objToScale->SetLocalScale({_startObjectScale.x, y, _startObjectScale.z});
    }
}

} // namespace meadow
