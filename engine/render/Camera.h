#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"
#include "engine/render/ViewProjection.h"

#include <vector>

namespace meadow {

// A perspective camera. Its viewing angle is its Transform's rotation, set in the scene. The
// screen is Input's screen size (the window's drawable size, or the default headless size).
class Camera : public Behaviour {
public:
    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

    // The enabled camera tagged "MainCamera" that was enabled first; without such a tag, the
    // first enabled camera; null when there is none.
    static Camera* main();

    float fieldOfView() const { return _fieldOfView; } // vertical, degrees
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    float nearClipPlane() const { return _near; }
    void SetNearClipPlane(float d) { _near = d; }
    float farClipPlane() const { return _far; }
    void SetFarClipPlane(float d) { _far = d; }

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

    ViewProjection viewProjection() const;
    // Screen pixels, origin top left, y down; z is the distance in front of the camera.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // The ray from the near plane through a screen point (z ignored).
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ScreenToWorldRay(const Vector2& screen) const { return ScreenPointToRay({screen, 0.f}); }
    // The world point at distance screen.z in front of the camera under the screen point.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;

    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

private:
    float _fieldOfView = 60.f;
    float _near = 0.3f;
    float _far = 400.f;
};

} // namespace meadow
