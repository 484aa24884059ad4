#pragma once

#include "engine/anim/Tween.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace meadow {

class Transform;

// Shakes the blender's model: a steady tremble while milk waits in the intake, and a short jolt
// each time milk drops into the bowl. The model's rest rotation is zero.
class BlenderShaker : public Behaviour {
public:
    static constexpr float MAIN_SHAKE_PERIOD = 0.1f;
    static constexpr int FORCE_VIBRATO = 11;
    static constexpr float FORCE_RANDOMNESS = 30.f;

    // Starts the steady tremble unless it runs already.
    void StartMainShake();
    // Stops the tremble where it is and puts the model back to rest.
    void StopShake();
    void ForceShake(float duration);

    bool isShaking() const { return _shakeTween.IsActive(); }
    Transform* shakeObject() const { return _shakeObject; }
    // For scenes built in code; files set it through Fields.
    void SetShakeObject(Transform* shakeObject) { _shakeObject = shakeObject; }

    void Fields(FieldVisitor& f) override;

private:
    Transform* _shakeObject = nullptr;
    Vector3 _mainShake{-0.5f, 1.f, 0.5f};
    Vector3 _forceShake{0.f, 2.f, 3.5f};
    Tween _shakeTween;
};

} // namespace meadow
