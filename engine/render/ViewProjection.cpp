#include "engine/render/ViewProjection.h"

#include <glm/gtc/matrix_transform.hpp>

namespace meadow {

Matrix4 ViewProjection::View(const Vector3& position, const Quaternion& rotation) {
    Matrix4 worldToCamera = glm::mat4_cast(glm::conjugate(rotation)) * glm::translate(Matrix4(1.f), -position);
    // Camera space has +Z forward; OpenGL's eye space looks down -Z. Mirroring Z here turns the
    // winding of every triangle around, which the renderer answers with clockwise front faces.
    return glm::scale(Matrix4(1.f), Vector3(1.f, 1.f, -1.f)) * worldToCamera;
}

Matrix4 ViewProjection::Perspective(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane) {
    return glm::perspective(glm::radians(fieldOfViewDegrees), aspect, nearPlane, farPlane);
}

ViewProjection::ViewProjection(const Vector3& position, const Quaternion& rotation, float fieldOfViewDegrees,
                               float nearPlane, float farPlane, float pixelWidth, float pixelHeight)
    : _position(position), _forward(rotation * Vec3::forward), _near(nearPlane), _width(std::max(pixelWidth, 1.f)),
      _height(std::max(pixelHeight, 1.f)) {
    _view = View(position, rotation);
    _projection = Perspective(fieldOfViewDegrees, _width / _height, nearPlane, farPlane);
    _viewProjection = _projection * _view;
    _inverse = glm::inverse(_viewProjection);
    // Planes from the rows of the clip matrix; a point is inside where dot(plane, p) >= 0.
    Matrix4 t = glm::transpose(_viewProjection);
    _planes[0] = t[3] + t[0];
    _planes[1] = t[3] - t[0];
    _planes[2] = t[3] + t[1];
    _planes[3] = t[3] - t[1];
    _planes[4] = t[3] + t[2];
    _planes[5] = t[3] - t[2];
    for (Vector4& p : _planes) {
        p /= glm::length(Vector3(p));
    }
}

Vector3 ViewProjection::WorldToScreenPoint(const Vector3& world) const {
    Vector4 clip = _viewProjection * Vector4(world, 1.f);
    float w = std::fabs(clip.w) < 1e-7f ? 1e-7f : clip.w;
    Vector3 ndc = Vector3(clip) / w;
    return {(ndc.x * 0.5f + 0.5f) * _width, (0.5f - ndc.y * 0.5f) * _height, glm::dot(world - _position, _forward)};
}

Ray ViewProjection::ScreenPointToRay(const Vector3& screen) const {
    float x = screen.x / _width * 2.f - 1.f;
    float y = 1.f - screen.y / _height * 2.f;
    Vector4 nearPoint = _inverse * Vector4(x, y, -1.f, 1.f);
    Vector4 farPoint = _inverse * Vector4(x, y, 1.f, 1.f);
    Vector3 a = Vector3(nearPoint) / nearPoint.w;
    Vector3 b = Vector3(farPoint) / farPoint.w;
    return {a, glm::normalize(b - a)};
}

bool ViewProjection::SphereVisible(const Vector3& center, float radius) const {
    for (const Vector4& p : _planes) {
        if (glm::dot(Vector3(p), center) + p.w < -radius) {
            return false;
        }
    }
    return true;
}

// The view is the frustum between its near and far rectangles. When each of its four side edges
// goes down through the plane of the top, the near rectangle lies wholly above that plane and the
// far one wholly below it, so the ray of every pixel meets the plane inside the frustum. The points
// met form the quadrilateral spanned by the four edges' crossings (a projective map keeps lines and
// convexity), which lies inside the top when its corners do; the distance along the view is
// linear across it, so its largest is at a corner too.
bool ViewProjection::TopFillsView(const Bounds& box, float* farthest) const {
    constexpr float MARGIN = 1e-3f;         // metres inside the top's edges
    constexpr float FARTHEST = 1.f - 1e-3f; // of the way from the near to the far plane
    const float top = box.max().y;
    const Vector3 lo = box.min() + Vector3(MARGIN);
    const Vector3 hi = box.max() - Vector3(MARGIN);
    if (lo.x >= hi.x || lo.z >= hi.z) {
        return false;
    }
    float depth = 0.f;
    for (float x : {-1.f, 1.f}) {
        for (float y : {-1.f, 1.f}) {
            const Vector4 n = _inverse * Vector4(x, y, -1.f, 1.f);
            const Vector4 f = _inverse * Vector4(x, y, 1.f, 1.f);
            const Vector3 a = Vector3(n) / n.w;
            const Vector3 b = Vector3(f) / f.w;
            if (!(a.y > top && b.y < top)) {
                return false;
            }
            const float t = (a.y - top) / (a.y - b.y);
            const Vector3 p = a + (b - a) * t;
            if (t > FARTHEST || p.x < lo.x || p.x > hi.x || p.z < lo.z || p.z > hi.z) {
                return false;
            }
            depth = std::max(depth, glm::dot(p - _position, _forward));
        }
    }
    if (farthest) {
        *farthest = depth;
    }
    return true;
}

} // namespace meadow
