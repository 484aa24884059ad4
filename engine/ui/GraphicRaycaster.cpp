#include "engine/ui/GraphicRaycaster.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRoles.h"
#include "engine/ui/UiTree.h"

namespace meadow {

MEADOW_COMPONENT(GraphicRaycaster);

namespace {
struct WorldCamera {
    bool set = false;
    Matrix4 viewProjection{1.f};
};
WorldCamera& Camera() {
    static WorldCamera camera;
    return camera;
}
} // namespace

Canvas* GraphicRaycaster::canvas() const {
    return UiRoles::Find<Canvas>(gameObject(), UiRoles::CANVAS);
}

void GraphicRaycaster::SetWorldCamera(const Matrix4& viewProjection) {
    Camera().set = true;
    Camera().viewProjection = viewProjection;
}

void GraphicRaycaster::ClearWorldCamera() {
    Camera().set = false;
}

const Matrix4* GraphicRaycaster::worldCamera() {
    return Camera().set ? &Camera().viewProjection : nullptr;
}

std::optional<UiRaycastHit> GraphicRaycaster::RaycastTopmost(Vector2 screen) {
    const std::vector<Canvas*> roots = Canvas::RootCanvases();
    const Matrix4* camera = worldCamera();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        UiDrawItem item;
        if (UiTree::HitTest(**it, camera, screen, item)) {
            return UiRaycastHit{item.graphic, item.graphic->gameObject(), item.canvas};
        }
    }
    return std::nullopt;
}

} // namespace meadow
