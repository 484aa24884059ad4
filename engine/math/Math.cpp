/*
 * Implements the vector and quaternion helpers as functions without shared state. Euler composes
 * three AngleAxis turns and EulerAngles reads the same order back from the rotation matrix, so the
 * two must change together. Angles are degrees at the interface and radians inside.
 */
#include "engine/math/Math.h"

namespace meadow {

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
}
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}
Color Lerp(const Color& a, const Color& b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    Vector3 delta = target - current;
    float dist = glm::length(delta);
    // The Epsilon test keeps the division below from dividing by zero when maxDistance is negative
    // and current is already at target.
    if (dist <= maxDistance || dist < Mathf::Epsilon) {
        return target;
    }
    return current + delta / dist * maxDistance;
}

Vector3 Normalized(const Vector3& v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec3::zero;
}

// Only shortens: (6, 0, 8) has length 10, so a limit of 5 scales it by 0.5 to (3, 0, 4).
Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float len = glm::length(v);
    return len > maxLength && len > 0.f ? v * (maxLength / len) : v;
}

float SqrMagnitude(const Vector3& v) {
    return glm::dot(v, v);
}
float Magnitude(const Vector3& v) {
    return glm::length(v);
}

float SqrHorizontalDistance(const Vector3& a, const Vector3& b) {
    float dx = a.x - b.x;
    float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

bool Approximately(const Vector3& a, const Vector3& b, float tolerance) {
    return glm::length(a - b) <= tolerance;
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * Mathf::Deg2Rad, Normalized(axis));
}

Quaternion Euler(const Vector3& degrees) {
    // Z first, then X, then Y: the rightmost factor is applied first.
    return AngleAxis(degrees.y, Vec3::up) * AngleAxis(degrees.x, Vec3::right) * AngleAxis(degrees.z, Vec3::forward);
}

namespace {
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.f);
    if (d < 0.f) {
        d += 360.f;
    }
    // Angles a hair under a full turn become 0, so rounding noise such as -0.00005 does not come
    // out as nearly 360.
    if (d >= 360.f - 1e-4f) {
        d = 0.f;
    }
    return d;
}
} // namespace

Vector3 EulerAngles(const Quaternion& q) {
    // R = Ry * Rx * Rz. Its third column is R*(0,0,1) = (cx sy, -sx, cx cy),
    // its second row is (cx sz, cx cz, -sx).
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin returns NaN.
    sx = Mathf::Clamp(sx, -1.f, 1.f);
    float x = std::asin(sx);
    float y;
    float z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        z = 0.f;
        // With roll taken as 0, the first column is (cos y, 0, -sin y), which gives the yaw
        // directly.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 z = Normalized(forward);
    if (SqrMagnitude(z) < 1e-10f) {
        return IdentityQuat();
    }
    Vector3 x = glm::cross(up, z);
    if (SqrMagnitude(x) < 1e-10f) {
        // Forward parallel to up: any right axis perpendicular to forward will do.
        x = glm::cross(std::fabs(z.x) < 0.9f ? Vec3::right : Vec3::forward, z);
        // The second cross product leaves the reference axis flattened onto the plane
        // perpendicular to forward: looking straight up gives x = (1, 0, 0).
        x = glm::cross(z, x);
    }
    x = Normalized(x);
    Vector3 y = glm::cross(z, x);
    glm::mat3 m(x, y, z);
    return glm::normalize(glm::quat_cast(m));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::slerp(a, b, Mathf::Clamp01(t));
}

Quaternion Nlerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    // q and -q are the same rotation; flipping the sign when the dot product is negative takes the
    // shorter arc.
    Quaternion target = glm::dot(a, b) < 0.f ? -b : b;
    Quaternion r(a.w + (target.w - a.w) * t, a.x + (target.x - a.x) * t, a.y + (target.y - a.y) * t,
                 a.z + (target.z - a.z) * t);
    return glm::normalize(r);
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // The absolute value treats q and -q as equal, so the result stays within 0 to 180 degrees.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return 2.f * std::acos(std::min(d, 1.f)) * Mathf::Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle < 1e-4f) {
        return to;
    }
    // Turns by a fraction of the whole angle: 90 degrees apart with a limit of 30 gives t = 1/3.
    // Capping t at 1 prevents overshoot.
    return glm::slerp(from, glm::dot(from, to) < 0.f ? -to : to, std::min(1.f, maxDegrees / angle));
}

} // namespace meadow
