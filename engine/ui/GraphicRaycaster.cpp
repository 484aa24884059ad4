/*
 * Finds the graphic under a screen point by trying the root canvases from last to first and
 * stopping at the first hit. It also keeps the world camera's matrix for the current runtime,
 * which both this search and RectTransform's projections read.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/RuntimeLocal.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRoles.h"
#include "engine/ui/UiTree.h"

namespace meadow {

MEADOW_COMPONENT(GraphicRaycaster);

namespace {
// The camera of the current runtime's world-space canvases, as the last drawn frame set it.
struct WorldCamera {
    bool set = false;
    Matrix4 viewProjection{1.f};
};
} // namespace

Canvas* GraphicRaycaster::canvas() const {
    return UiRoles::Find<Canvas>(gameObject(), UiRoles::CANVAS);
}

void GraphicRaycaster::SetWorldCamera(const Matrix4& viewProjection) {
    if (WorldCamera* camera = RuntimeLocal<WorldCamera>()) {
        camera->set = true;
        camera->viewProjection = viewProjection;
    }
}

void GraphicRaycaster::ClearWorldCamera() {
    if (WorldCamera* camera = RuntimeLocalIfAny<WorldCamera>()) {
        camera->set = false;
    }
}

const Matrix4* GraphicRaycaster::worldCamera() {
    WorldCamera* camera = RuntimeLocalIfAny<WorldCamera>();
    // Points into the stored state rather than at a copy, so do not keep it across frames.
    return camera && camera->set ? &camera->viewProjection : nullptr;
}

std::optional<UiRaycastHit> GraphicRaycaster::RaycastTopmost(Vector2 screen) {
    const std::vector<Canvas*> roots = Canvas::RootCanvases();
    const Matrix4* camera = worldCamera();
    // The last root is tried first, as the topmost; a canvas without a hit lets the search go on
    // below it.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        UiDrawItem item;
        if (UiTree::HitTest(**it, camera, screen, item)) {
            return UiRaycastHit{item.graphic, item.graphic->gameObject(), item.canvas};
        }
    }
    return std::nullopt;
}

} // namespace meadow
