/*
 * Turns a canvas tree into a flat sequence of screen-space draw items. Walk checks the root canvas
 * and seeds a WalkState; WalkNode then recurses depth first, resolving rectangles, narrowing the
 * inherited state and reporting a node's graphics before those of its children. Collect and
 * HitTest are both visitors over Walk, so drawing and hit testing see the same items in the same
 * order. Layout is a separate, simpler recursion that only resolves rectangles and does not check
 * active or enabled flags.
 */
#include "engine/ui/UiTree.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRoles.h"

#include <glm/geometric.hpp>

namespace meadow {

namespace {

// What a node inherits from its ancestors. WalkNode takes it by value, so a change made for one
// subtree never reaches the node's siblings.
struct WalkState {
    Canvas* root = nullptr;
    Canvas* canvas = nullptr;
    bool raycaster = false; // the nearest canvas has an enabled raycaster
    CanvasGroup::State group;
    bool clipped = false;
    Rect clip;
    const Matrix4* viewProjection = nullptr; // set for world-space trees
};

// Fails as soon as one corner is not in front of the camera, leaving the quad partly filled, so
// callers must not read it then. The corner order makes quad[3] - quad[0] the bottom edge, which
// WalkNode measures.
bool ToScreen(const WalkState& st, const Matrix4& m, const Rect& r, ScreenQuad& quad) {
    const Vector3 corners[4] = {
        Vector3(m * Vector4(r.xMin(), r.yMin(), 0.f, 1.f)), Vector3(m * Vector4(r.xMin(), r.yMax(), 0.f, 1.f)),
        Vector3(m * Vector4(r.xMax(), r.yMax(), 0.f, 1.f)), Vector3(m * Vector4(r.xMax(), r.yMin(), 0.f, 1.f))};
    for (size_t i = 0; i < 4; ++i) {
        if (st.viewProjection) {
            bool inFront = true;
            quad[i] = Canvas::WorldToScreen(*st.viewProjection, corners[i], &inFront);
            if (!inFront) {
                return false;
            }
        } else {
            quad[i] = RectTransform::WorldToScreenOverlay(corners[i]);
        }
    }
    return true;
}

bool HasEnabledRaycaster(const Canvas* c) {
    const GraphicRaycaster* r = c->raycaster();
    return r && r->enabled();
}

void WalkNode(GameObject* go, const Rect& parentRect, WalkState st, const UiTree::Visitor& visit) {
    if (!go->activeInHierarchy()) {
        return;
    }
    Rect rect = parentRect;
    bool hasMask = false;
    // One pass over the components: layout and canvas first, since groups and graphics depend on them.
    bool hasRect = false;
    for (const auto& c : go->components()) {
        const uint8_t roles = UiRoles::Of(*c);
        if (roles & UiRoles::RECT_TRANSFORM) {
            rect = static_cast<RectTransform*>(c.get())->ResolveWith(parentRect);
            hasRect = true;
        } else if (roles & UiRoles::CANVAS) {
            auto* canvas = static_cast<Canvas*>(c.get());
            if (!canvas->enabled()) {
                // A disabled canvas drops its whole subtree, not only its own graphics.
                return;
            }
            // The nearest canvas alone decides raycasting: a nested one without an enabled
            // raycaster switches it off below itself, even if the root has one.
            st.canvas = canvas;
            st.raycaster = HasEnabledRaycaster(canvas);
        }
    }
    // A root without a RectTransform, outside world space, takes its rectangle from the canvas.
    // The transform has to be driven before localToWorldMatrix is read below.
    if (go == st.root->gameObject() && !hasRect && !st.viewProjection) {
        st.root->DriveRootTransform();
        rect = st.root->RootRect();
    }
    // A separate pass, so a group listed after a graphic on the same object still affects it.
    for (const auto& c : go->components()) {
        const uint8_t roles = UiRoles::Of(*c);
        if (roles & UiRoles::CANVAS_GROUP) {
            st.group = static_cast<CanvasGroup*>(c.get())->Apply(st.group);
        } else if (roles & UiRoles::RECT_MASK) {
            hasMask |= static_cast<RectMask*>(c.get())->enabled();
        }
    }

    const Matrix4& m = go->transform()->localToWorldMatrix();
    ScreenQuad quad;
    const bool onScreen = ToScreen(st, m, rect, quad);
    if (onScreen) {
        for (const auto& c : go->components()) {
            if (!(UiRoles::Of(*c) & UiRoles::GRAPHIC)) {
                continue;
            }
            auto* g = static_cast<Graphic*>(c.get());
            if (!g->enabled()) {
                continue;
            }
            UiDrawItem item;
            item.graphic = g;
            item.canvas = st.canvas;
            item.rootCanvas = st.root;
            item.quad = quad;
            item.screenRect = RectLayout::Bounds(quad);
            item.localRect = rect;
            const float width = glm::length(quad[3] - quad[0]);
            // A rectangle 200 units wide that covers 300 pixels gives 1.5. A zero width cannot be
            // divided by, so the root's scale factor stands in.
            item.pixelsPerUnit = rect.width > 0.f ? width / rect.width : st.root->scaleFactor();
            item.color = g->color() * g->tint(st.group.interactable);
            item.color.a *= st.group.alpha;
            item.group = st.group;
            item.raycastable = g->raycastTarget() && st.raycaster && st.group.blocksRaycasts;
            item.clipped = st.clipped;
            item.clip = st.clip;
            visit(item);
        }
    }
    // Applied after the node's own graphics, so a mask clips its children but not itself. Nested
    // masks intersect, and a rotated one clips to its bounding box. A mask that could not be
    // projected still sets clipped, with a default Rect.
    if (hasMask) {
        const Rect bounds = onScreen ? RectLayout::Bounds(quad) : Rect{};
        st.clip = st.clipped ? st.clip.Intersect(bounds) : bounds;
        st.clipped = true;
    }
    const Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        WalkNode(t->GetChild(i)->gameObject(), rect, st, visit);
    }
}

void LayoutNode(const Transform* t, const Rect& parentRect) {
    Rect rect = parentRect;
    if (RectTransform* rt = RectTransform::Of(t->gameObject())) {
        rect = rt->ResolveWith(parentRect);
    }
    for (int i = 0; i < t->childCount(); ++i) {
        LayoutNode(t->GetChild(i), rect);
    }
}

} // namespace

void UiTree::Layout(Canvas& root) {
    if (!root.isRootCanvas()) {
        return;
    }
    if (root.renderMode() == CanvasRenderMode::ScreenSpaceOverlay) {
        root.DriveRootTransform();
    }
    // Children resolve against the root's own RectTransform if it has one, else against RootRect
    // for an overlay, else against a default Rect.
    const Rect rect = RectTransform::Of(root.gameObject()) ? RectTransform::Of(root.gameObject())->rect()
                      : root.renderMode() == CanvasRenderMode::ScreenSpaceOverlay ? root.RootRect()
                                                                                  : Rect{};
    const Transform* t = root.transform();
    for (int i = 0; i < t->childCount(); ++i) {
        LayoutNode(t->GetChild(i), rect);
    }
}

void UiTree::Walk(Canvas& root, const Matrix4* viewProjection, const Visitor& visit) {
    if (!root.isActiveAndEnabled() || !root.isRootCanvas()) {
        return;
    }
    WalkState st;
    st.root = &root;
    st.canvas = &root;
    st.raycaster = HasEnabledRaycaster(&root);
    if (root.renderMode() == CanvasRenderMode::WorldSpace) {
        if (!viewProjection) {
            return;
        }
        // Canvases in other modes leave this null even when the caller passes a matrix, which lets
        // Collect hand the same one to every root.
        st.viewProjection = viewProjection;
    }
    // Groups above the canvas still count.
    if (const Transform* parent = root.transform()->parent()) {
        st.group = CanvasGroup::StateAt(parent->gameObject());
    }
    WalkNode(root.gameObject(), Rect{}, st, visit);
}

void UiTree::Collect(std::vector<UiDrawItem>& out, const Matrix4* viewProjection) {
    for (Canvas* root : Canvas::RootCanvases()) {
        Walk(*root, viewProjection, [&out](const UiDrawItem& item) { out.push_back(item); });
    }
}

bool UiTree::HitTest(Canvas& root, const Matrix4* viewProjection, Vector2 screen, UiDrawItem& hit) {
    bool found = false;
    Walk(root, viewProjection, [&](const UiDrawItem& item) {
        const bool insideClip =
            !item.clipped || (item.clip.width > 0.f && item.clip.height > 0.f && item.clip.Contains(screen));
        // Later items lie on top, so each match overwrites the one before; with no match, hit is
        // left untouched.
        if (item.raycastable && insideClip && RectLayout::QuadContains(item.quad, screen)) {
            hit = item;
            found = true;
        }
    });
    return found;
}

} // namespace meadow
