/*
 * Picks the main camera from a runtime-local list of enabled cameras and converts between world
 * and screen. Every conversion builds a fresh ViewProjection from the current transform, lens
 * values and screen size, so nothing cached can go stale.
 */
#include "engine/render/Camera.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/RuntimeLocal.h"
#include "engine/input/Input.h"

#include <algorithm>

namespace meadow {

MEADOW_COMPONENT(Camera);

namespace {
// The enabled cameras of a runtime, in the order they were enabled.
struct EnabledCameras {
    std::vector<Camera*> list;
};
void Unlist(Camera* camera) {
    if (EnabledCameras* enabled = RuntimeLocalIfAny<EnabledCameras>()) {
        std::erase(enabled->list, camera);
    }
}
} // namespace

Camera* Camera::main() {
    EnabledCameras* enabled = RuntimeLocalIfAny<EnabledCameras>();
    if (!enabled) {
        return nullptr;
    }
    // The tag is read on every call, so retagging takes effect at once. A camera disabled and
    // enabled again goes to the back of the list and loses its precedence.
    for (Camera* c : enabled->list) {
        if (c->gameObject()->tag() == MAIN_CAMERA_TAG) {
            return c;
        }
    }
    return enabled->list.empty() ? nullptr : enabled->list.front();
}

int Camera::pixelWidth() const {
    // At least one pixel, so that aspect() never divides by zero when the screen has no size.
    return std::max(Input::ScreenWidth(), 1);
}
int Camera::pixelHeight() const {
    return std::max(Input::ScreenHeight(), 1);
}

ViewProjection Camera::viewProjection() const {
    return ViewProjection(transform()->position(), transform()->rotation(), _fieldOfView, _near, _far,
                          static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight()));
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return viewProjection().WorldToScreenPoint(world);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    return viewProjection().ScreenPointToRay(screen);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    Ray ray = ScreenPointToRay(screen);
    // The ray starts on the near plane; walk along it until the forward distance is screen.z.
    Vector3 forward = transform()->forward();
    // A slanted ray covers less forward distance than its length. With along 0.5, start 0.3 and
    // screen.z 10.3, the point lies (10.3 - 0.3) / 0.5 = 20 along the ray. A ray nearly square to
    // forward, or pointing backwards, yields its origin.
    float along = glm::dot(ray.direction, forward);
    float start = glm::dot(ray.origin - transform()->position(), forward);
    return ray.GetPoint(along > 1e-6f ? (screen.z - start) / along : 0.f);
}

void Camera::Fields(FieldVisitor& f) {
    f("_fieldOfView", _fieldOfView);
    f("_nearClipPlane", _near);
    f("_farClipPlane", _far);
}

void Camera::OnEnable() {
    auto& list = RuntimeLocal<EnabledCameras>()->list;
    if (std::find(list.begin(), list.end(), this) == list.end()) {
        list.push_back(this);
    }
}

void Camera::OnDisable() {
    Unlist(this);
}

Camera::~Camera() {
    Unlist(this);
}

} // namespace meadow
