/*
 * Tracks the enabled canvases of each runtime, answers where a canvas stands in the tree, and
 * computes the size and pose of a root. OnEnable and OnDisable maintain the list from which
 * RootCanvases picks and sorts the roots. Questions about the root are answered by walking the
 * parents at each call, so no cached answer can go stale when an object is reparented. RootRect
 * and DriveRootTransform both start from scaleFactor, so rectangle and pose agree.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/RuntimeLocal.h"
#include "engine/input/Input.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiRoles.h"
#include "engine/ui/UiTree.h"

#include <algorithm>
#include <cmath>

namespace meadow {

namespace {
// The enabled canvases of a runtime. Weak handles: a canvas freed without OnDisable can never be
// reached through here.
struct EnabledCanvases {
    std::vector<Ref<Canvas>> list;
};
} // namespace

void Canvas::OnEnable() {
    RuntimeLocal<EnabledCanvases>()->list.push_back(Ref<Canvas>(this));
}

void Canvas::OnDisable() {
    // Asks only for an existing list, so disabling a canvas never creates one. The sweep also
    // drops handles that have expired.
    if (EnabledCanvases* enabled = RuntimeLocalIfAny<EnabledCanvases>()) {
        std::erase_if(enabled->list, [this](const Ref<Canvas>& c) { return !c || c.get() == this; });
    }
}

MEADOW_COMPONENT(Canvas);

void Canvas::Fields(FieldVisitor& f) {
    f("_renderMode", _renderMode);
    f("_sortingOrder", _sortingOrder);
    f("_scaleMode", _scaleMode);
    f("_referenceResolution", _referenceResolution);
    f("_matchWidthOrHeight", _matchWidthOrHeight);
    f("_constantScale", _constantScale);
}

void Canvas::LateUpdate() {
    // A nested canvas does nothing here, because the pass of its root already lays it out.
    if (isRootCanvas()) {
        UiTree::Layout(*this);
    }
}

bool Canvas::isRootCanvas() const {
    for (const Transform* p = transform()->parent(); p; p = p->parent()) {
        if (UiRoles::Find<Canvas>(p->gameObject(), UiRoles::CANVAS)) {
            return false;
        }
    }
    return true;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (const Transform* p = transform()->parent(); p; p = p->parent()) {
        if (Canvas* c = UiRoles::Find<Canvas>(p->gameObject(), UiRoles::CANVAS)) {
            // No early exit: each canvas found further up replaces the last, so the topmost one
            // remains. Without any above, the result is this canvas itself.
            root = c;
        }
    }
    return const_cast<Canvas*>(root);
}

bool Canvas::isVisible() const {
    if (!isActiveAndEnabled()) {
        return false;
    }
    for (const Transform* p = transform()->parent(); p; p = p->parent()) {
        if (Canvas* c = UiRoles::Find<Canvas>(p->gameObject(), UiRoles::CANVAS); c && !c->enabled()) {
            return false;
        }
    }
    return true;
}

float Canvas::scaleFactor() const {
    // The mode and scale settings are those of the root; a nested canvas's own values have no
    // influence.
    const Canvas* root = rootCanvas();
    if (root->_renderMode == CanvasRenderMode::WorldSpace) {
        return 1.f;
    }
    return RectLayout::ScaleFactor(root->_scaleMode, Input::ScreenSize(), root->_referenceResolution,
                                   root->_matchWidthOrHeight, root->_constantScale);
}

GraphicRaycaster* Canvas::raycaster() const {
    return UiRoles::Find<GraphicRaycaster>(gameObject(), UiRoles::RAYCASTER);
}

Rect Canvas::RootRect() const {
    // The lower bound keeps the division finite when the scale factor is zero.
    const float s = std::max(scaleFactor(), 1e-6f);
    const Vector2 size = Input::ScreenSize() / s;
    // Centred on the origin. A 1080 x 1920 screen at scale 2 gives a size of 540 x 960, starting
    // at (-270, -480).
    return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

// Each value is compared before it is set, so a root that already has its pose is not written to
// again.
void Canvas::DriveRootTransform() const {
    Transform* t = transform();
    const float s = scaleFactor();
    const Vector2 screen = Input::ScreenSize();
    const Vector3 wantedPosition(screen.x * 0.5f, screen.y * 0.5f, 0.f);
    if (t->parent()) {
        // Only the world pose matters; undo whatever the parent does.
        if (t->position() != wantedPosition) {
            t->SetPosition(wantedPosition);
        }
        if (t->rotation() != IdentityQuat()) {
            t->SetRotation(IdentityQuat());
        }
        // The local scale must cancel the parent's for the world scale to come out as s: with s =
        // 2 under a parent scaled by 4, it becomes 0.5. An axis the parent has flattened to about
        // zero cannot be cancelled and gets 0 instead of a division by zero.
        const Vector3 ps = t->parent()->lossyScale();
        auto safeDiv = [](float v, float d) { return std::fabs(d) > 1e-12f ? v / d : 0.f; };
        const Vector3 wantedScale(safeDiv(s, ps.x), safeDiv(s, ps.y), safeDiv(s, ps.z));
        if (t->localScale() != wantedScale) {
            t->SetLocalScale(wantedScale);
        }
        return;
    }
    if (t->localPosition() != wantedPosition) {
        t->SetLocalPosition(wantedPosition);
    }
    if (t->localRotation() != IdentityQuat()) {
        t->SetLocalRotation(IdentityQuat());
    }
    if (t->localScale() != Vector3(s)) {
        t->SetLocalScale(Vector3(s));
    }
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> roots;
    EnabledCanvases* enabled = RuntimeLocalIfAny<EnabledCanvases>();
    if (!enabled) {
        return roots;
    }
    auto& r = enabled->list;
    // Expired handles must go first, since the loop below uses each pointer without a null check.
    std::erase_if(r, [](const Ref<Canvas>& c) { return !c; });
    for (const auto& ref : r) {
        Canvas* c = ref.get();
        if (c->isActiveAndEnabled() && c->isRootCanvas()) {
            roots.push_back(c);
        }
    }
    // The kind outranks the sorting order: a world-space canvas of order 5 still comes before a
    // screen-space one of order -1. The instance id settles ties, so canvases of equal order do
    // not swap places between calls.
    std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        const bool aWorld = a->_renderMode == CanvasRenderMode::WorldSpace;
        const bool bWorld = b->_renderMode == CanvasRenderMode::WorldSpace;
        if (aWorld != bWorld) {
            return aWorld;
        }
        if (a->_sortingOrder != b->_sortingOrder) {
            return a->_sortingOrder < b->_sortingOrder;
        }
        return a->instanceId() < b->instanceId();
    });
    return roots;
}

Vector2 Canvas::WorldToScreen(const Matrix4& viewProjection, const Vector3& world, bool* inFront) {
    return RectLayout::WorldToScreen(viewProjection, world, Input::ScreenSize(), inFront);
}

} // namespace meadow
