/*
 * Turns a value between two orientations through a getter and a setter. Absolute tweens reduce the
 * change to one axis and angle and scale the angle; relative ones add Euler angles, so full turns
 * survive. Both From variants capture the ends early and use the arc even when relative.
 */
#include "engine/anim/RotateTween.h"

#include <cmath>

namespace meadow {

RotateTween::RotateTween(std::function<Quaternion()> getter, std::function<void(const Quaternion&)> setter,
                         const Vector3& eulerDegrees)
    : _getter(std::move(getter)), _setter(std::move(setter)), _eulerArg(eulerDegrees) {}

void RotateTween::SetEnds(const Quaternion& start, const Quaternion& end) {
    _start = start;
    Quaternion d = glm::normalize(glm::inverse(start) * end);
    // q and -q are the same rotation, but only the one with w >= 0 gives an angle of at most 180
    // degrees. From 350 to 10 degrees about one axis this yields 20, not 340.
    if (d.w < 0.0f) {
        d = -d;
    }
    const float s = std::sqrt(std::max(0.0f, 1.0f - d.w * d.w));
    _angle = 2.0f * std::acos(std::min(d.w, 1.0f));
    // With almost no rotation the vector part is too small to divide by; any unit axis will do as
    // the angle is near 0.
    _axis = s > 1e-6f ? Vector3(d.x, d.y, d.z) / s : Vector3(0.0f, 1.0f, 0.0f);
}

void RotateTween::Startup() {
    const Quaternion current = _getter();
    _eulerMode = relative;
    if (relative) {
        _start = current;
        _startEuler = EulerAngles(current);
    } else {
        SetEnds(current, Euler(_eulerArg));
    }
}

void RotateTween::Apply(float e, float passes) {
    const float f = e + passes;
    if (_eulerMode) {
        _setter(Euler(_startEuler + _eulerArg * f));
    } else {
        // The arc was measured in the start's own frame, so it multiplies on the right.
        _setter(glm::normalize(_start * glm::angleAxis(_angle * f, _axis)));
    }
}

bool RotateTween::FromCurrent() {
    if (!CheckTarget()) {
        return true;
    }
    const Quaternion current = _getter();
    _eulerMode = false;
    if (relative) {
        SetEnds(Euler(EulerAngles(current) + _eulerArg), current);
    } else {
        SetEnds(Euler(_eulerArg), current);
    }
    // Keeps EnsureStarted from calling Startup, which would read the value just set as a new
    // start.
    _valuesReady = true;
    _setter(_start);
    return true;
}

bool RotateTween::FromValue(const Vector3& eulerDegrees) {
    if (!CheckTarget()) {
        return true;
    }
    const Quaternion start = Euler(eulerDegrees);
    _eulerMode = false;
    SetEnds(start, relative ? Euler(EulerAngles(_getter()) + _eulerArg) : Euler(_eulerArg));
    _valuesReady = true;
    _setter(start);
    return true;
}

} // namespace meadow
