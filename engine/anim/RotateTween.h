#pragma once

#include "engine/anim/TweenState.h"

#include <functional>

namespace meadow {

// Rotation to Euler angles along the shortest arc, so a turn from 350 to 10 degrees goes through
// 0. Relative, it adds the angles instead and may turn any amount (a spin of 360 works).
class RotateTween : public TweenState {
public:
    RotateTween(std::function<Quaternion()> getter, std::function<void(const Quaternion&)> setter,
                const Vector3& eulerDegrees);

    bool FromCurrent() override;
    bool FromValue(const Vector3& eulerDegrees) override;

protected:
    void Startup() override;
    void Apply(float e, float passes) override;

private:
    void SetEnds(const Quaternion& start, const Quaternion& end);

    std::function<Quaternion()> _getter;
    std::function<void(const Quaternion&)> _setter;
    Vector3 _eulerArg;
    Quaternion _start{1.0f, 0.0f, 0.0f, 0.0f};
    // Absolute: the arc from start to end. Relative: the Euler angles of start and the added angles.
    Vector3 _axis{0.0f, 1.0f, 0.0f};
    float _angle = 0.0f; // radians
    bool _eulerMode = false;
    Vector3 _startEuler{0.0f};
};

} // namespace meadow
