/*
 * Drives two kinds of rotation tween on one model: an endless tremble held in _shakeTween, which
 * StopShake kills, and one-off jolts that run out on their own without a stored handle.
 */
#include "game/production/BlenderShaker.h"

#include "engine/anim/Tweens.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

namespace meadow {

MEADOW_COMPONENT(BlenderShaker);

void BlenderShaker::Fields(FieldVisitor& f) {
    f("_shakeObject", _shakeObject);
    f("_mainShake", _mainShake);
    f("_forceShake", _forceShake);
}

void BlenderShaker::StartMainShake() {
    // A tremble that is already running is kept, so repeated calls do not stack relative turns on
    // the model.
    if (_shakeTween.IsActive() || !_shakeObject) {
        return;
    }
    _shakeTween = Tweens::DoRotate(_shakeObject, _mainShake, MAIN_SHAKE_PERIOD)
                      .SetRelative()
                      .SetEase(Ease::InOutSine)
                      .SetLoops(-1, LoopType::Restart);
}

void BlenderShaker::StopShake() {
    _shakeTween.Kill(false);
    _shakeTween = Tween();
    if (_shakeObject) {
        _shakeObject->SetRotation(IdentityQuat());
    }
}

void BlenderShaker::ForceShake(float duration) {
    if (_shakeObject) {
        Tweens::DoShakeRotation(_shakeObject, duration, _forceShake, FORCE_VIBRATO, FORCE_RANDOMNESS, true);
    }
}

} // namespace meadow
