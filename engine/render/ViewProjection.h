#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Math.h"

namespace meadow {

struct Ray {
    Vector3 origin{0.f};
    Vector3 direction{0.f, 0.f, 1.f};

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// View and projection of a perspective camera. This is the one place where the world's
// left-handed, Z-forward axes meet OpenGL's right-handed eye space (which looks down -Z):
// the view matrix mirrors Z. Screen points are in pixels with the origin at the bottom left;
// their z is the distance in front of the camera along its forward axis.
class ViewProjection {
public:
    ViewProjection() = default;
    ViewProjection(const Vector3& position, const Quaternion& rotation, float fieldOfViewDegrees, float nearPlane,
                   float farPlane, float pixelWidth, float pixelHeight);

    const Matrix4& view() const { return _view; }
    const Matrix4& projection() const { return _projection; }
    const Matrix4& viewProjection() const { return _viewProjection; }
    const Vector3& position() const { return _position; }
    const Vector3& forward() const { return _forward; }
    float nearPlane() const { return _near; }
    float pixelWidth() const { return _width; }
    float pixelHeight() const { return _height; }

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // Ray from the near plane through the screen point (its z is ignored).
    Ray ScreenPointToRay(const Vector3& screen) const;

    // True when a sphere may be seen (it is not wholly outside one of the six planes).
    bool SphereVisible(const Vector3& center, float radius) const;
    // True when the top of the world box (its x-z rectangle at its highest y), seen from above,
    // lies behind every pixel of the view between the near and far planes, with a small margin:
    // drawn opaque, it leaves no pixel of the frame unwritten. farthest, when given and true is
    // returned, is the largest distance along the view of the top's points in view.
    bool TopFillsView(const Bounds& box, float* farthest = nullptr) const;

    static Matrix4 View(const Vector3& position, const Quaternion& rotation);
    static Matrix4 Perspective(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane);

private:
    Matrix4 _view{1.f};
    Matrix4 _projection{1.f};
    Matrix4 _viewProjection{1.f};
    Matrix4 _inverse{1.f};
    Vector4 _planes[6]{};
    Vector3 _position{0.f};
    Vector3 _forward{0.f, 0.f, 1.f};
    float _near = 0.f;
    float _width = 1.f;
    float _height = 1.f;
};

} // namespace meadow
