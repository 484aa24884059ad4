/*
 * Aims each arm at its target by solving a fresh shoulder rotation every frame. Awake stores the
 * rest rotations, which both the solving and Restore start from, so errors do not build up and
 * disabling returns the arms to where they began.
 */
#include "game/characters/HandsIK.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

namespace meadow {

MEADOW_COMPONENT(HandsIK);

namespace {

// Shortest rotation taking unit vector a onto unit vector b.
Quaternion FromTo(const Vector3& a, const Vector3& b) {
    const float d = glm::dot(a, b);
    if (d > 0.99999f) {
        return IdentityQuat();
    }
    // For opposite vectors the cross product vanishes and gives no axis, so any perpendicular one
    // serves for the half turn. If a lies along right, that product vanishes too and up is used.
    if (d < -0.99999f) {
        Vector3 axis = glm::cross(Vec3::right, a);
        if (SqrMagnitude(axis) < 1e-6f) {
            axis = glm::cross(Vec3::up, a);
        }
        return AngleAxis(180.f, glm::normalize(axis));
    }
    const Vector3 c = glm::cross(a, b);
    // Normalising (1 + cos, cross) yields the half-angle quaternion without trigonometry. At 90
    // degrees it is w = 1 with a cross of length 1, which becomes 0.707 each.
    return glm::normalize(Quaternion(1.f + d, c.x, c.y, c.z));
}

} // namespace

void HandsIK::Fields(FieldVisitor& f) {
    f("_leftArm", _leftArm);
    f("_rightArm", _rightArm);
    f("_leftTarget", _leftTarget);
    f("_rightTarget", _rightTarget);
    f("_weight", _weight);
}

void HandsIK::Awake() {
    if (_leftArm) {
        _leftRest = _leftArm->localRotation();
    }
    if (_rightArm) {
        _rightRest = _rightArm->localRotation();
    }
}

void HandsIK::OnDisable() {
    Restore();
}

void HandsIK::Restore() {
    if (_leftArm) {
        _leftArm->SetLocalRotation(_leftRest);
    }
    if (_rightArm) {
        _rightArm->SetLocalRotation(_rightRest);
    }
}

Quaternion HandsIK::Solve(const Transform& shoulder, const Quaternion& restLocal, const Vector3& target, float weight) {
    const Quaternion parent = shoulder.parent() ? shoulder.parent()->rotation() : IdentityQuat();
    const Quaternion restWorld = parent * restLocal;
    const Vector3 toTarget = target - shoulder.position();
    // A target on the shoulder itself has no direction, and normalising it would divide by zero.
    if (SqrMagnitude(toTarget) < 1e-10f) {
        return restLocal;
    }
    const Vector3 hang = restWorld * Vec3::down;
    // The aim is worked out in world space from the rest pose.
    const Quaternion aimed = FromTo(hang, glm::normalize(toTarget)) * restWorld;
    // The parent's inverse brings the aim back to local space, where it is blended with rest:
    // weight 0 gives rest, 1 the full aim.
    return Nlerp(restLocal, glm::inverse(parent) * aimed, Mathf::Clamp01(weight));
}

void HandsIK::LateUpdate() {
    if (_leftArm && _leftTarget) {
        _leftArm->SetLocalRotation(Solve(*_leftArm, _leftRest, _leftTarget->position(), _weight));
    }
    if (_rightArm && _rightTarget) {
        _rightArm->SetLocalRotation(Solve(*_rightArm, _rightRest, _rightTarget->position(), _weight));
    }
}

} // namespace meadow
