/*
 * Keeps a UI node's rectangle and its Transform in agreement, on demand. Resolve finds the
 * parent's layout rectangle and hands it to ApplyLayout, which refreshes the cached rectangle and
 * then either writes the local position or adopts one set on the Transform from outside;
 * _writtenLocal and _positionDirty decide which. Setters that move the reference point therefore
 * resolve both before and after their change. The screen functions build on the resolved state,
 * mapping corners to pixels or casting a ray back onto the node's plane.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UiRoles.h"

#include <cmath>

namespace meadow {

namespace {

// Finds the rectangle that the children of `t` lay out in. False when t is outside any canvas and has no
// RectTransform of its own: such nodes keep their Transform as it is.
bool LayoutRectOf(const Transform* t, Rect& out) {
    for (const Transform* p = t; p; p = p->parent()) {
        const GameObject* go = p->gameObject();
        if (RectTransform* rt = RectTransform::Of(go)) {
            // rect() resolves that node first, and through it the layout nodes above, so a child
            // is laid out against an up-to-date parent.
            out = rt->rect();
            return true;
        }
        if (Canvas* c = UiRoles::Find<Canvas>(go, UiRoles::CANVAS); c && c->isRootCanvas()) {
            if (c->renderMode() == CanvasRenderMode::ScreenSpaceOverlay) {
                c->DriveRootTransform();
                out = c->RootRect();
            } else {
                // The children still get a layout, but against an empty rectangle: their anchor
                // spans are zero and sizeDelta alone sets their size.
                out = Rect{};
            }
            return true;
        }
    }
    return false;
}

// A ray through the screen point, in world space: straight into the screen for screen-space canvases,
// from the world camera for world-space ones.
bool ScreenRay(const RectTransform& rt, Vector2 screen, Vector3& origin, Vector3& direction) {
    Canvas* canvas = rt.canvas();
    if (canvas && canvas->isWorldSpace()) {
        const Matrix4* vp = GraphicRaycaster::worldCamera();
        if (!vp) {
            return false;
        }
        const Vector2 size = Input::ScreenSize();
        // On an 800 by 600 screen, pixel (0, 0) becomes (-1, 1) and the centre (400, 300) becomes
        // (0, 0).
        const Vector2 ndc(screen.x / size.x * 2.f - 1.f, 1.f - screen.y / size.y * 2.f);
        const Matrix4 inv = glm::inverse(*vp);
        // Unprojecting one screen point at two depths gives two points on the ray. Each must be
        // divided by its own w before they are subtracted.
        Vector4 nearPoint = inv * Vector4(ndc, -1.f, 1.f);
        Vector4 farPoint = inv * Vector4(ndc, 1.f, 1.f);
        nearPoint /= nearPoint.w;
        farPoint /= farPoint.w;
        origin = Vector3(nearPoint);
        direction = glm::normalize(Vector3(farPoint - nearPoint));
        return true;
    }
    origin = RectTransform::ScreenToWorldOverlay(screen, 0.f);
    direction = Vec3::forward;
    return true;
}

} // namespace

MEADOW_COMPONENT(RectTransform);

void RectTransform::Fields(FieldVisitor& f) {
    f("_anchorMin", _anchorMin);
    f("_anchorMax", _anchorMax);
    f("_pivot", _pivot);
    f("_anchoredPosition", _anchoredPosition);
    f("_sizeDelta", _sizeDelta);
}

RectTransform* RectTransform::Of(const GameObject* go) {
    return UiRoles::Find<RectTransform>(go, UiRoles::RECT_TRANSFORM);
}

Rect RectTransform::ParentRectFor(const Transform* t) {
    Rect r;
    // When no layout rectangle is found, r stays zero-sized and is returned like that.
    LayoutRectOf(t, r);
    return r;
}

Vector2 RectTransform::WorldToScreenOverlay(const Vector3& world) {
    // World y counts from the bottom of the screen: at a height of 600, world y 150 is screen y
    // 450. ScreenToWorldOverlay undoes this with the same subtraction.
    return {world.x, static_cast<float>(Input::ScreenHeight()) - world.y};
}

Vector3 RectTransform::ScreenToWorldOverlay(Vector2 screen, float z) {
    return {screen.x, static_cast<float>(Input::ScreenHeight()) - screen.y, z};
}

void RectTransform::Resolve() const {
    Rect parentRect;
    const Transform* parent = transform()->parent();
    if (parent && LayoutRectOf(parent, parentRect)) {
        ApplyLayout(parentRect);
        return;
    }
    // Outside any canvas: only a root canvas lays itself out; anything else keeps its Transform.
    Canvas* c = UiRoles::Find<Canvas>(gameObject(), UiRoles::CANVAS);
    if (c && c->isRootCanvas()) {
        ApplyLayout(Rect{});
    } else {
        // Leaves the Transform and _positionDirty alone, so a pending anchored position is still
        // applied once the node gains a layout parent.
        _rect = RectLayout::LocalRect(Rect{}, _anchorMin, _anchorMax, _pivot, _sizeDelta);
    }
}

// Skips the climb for callers that already hold the parent's rectangle. It must match what Resolve
// would find, or the next getter lays the node out again differently. The returned reference is to
// the cache, which later resolves overwrite.
const Rect& RectTransform::ResolveWith(const Rect& parentRect) const {
    ApplyLayout(parentRect);
    return _rect;
}

void RectTransform::ApplyLayout(const Rect& parentRect) const {
    if (Canvas* c = UiRoles::Find<Canvas>(gameObject(), UiRoles::CANVAS); c && c->isRootCanvas()) {
        if (c->renderMode() == CanvasRenderMode::ScreenSpaceOverlay) {
            c->DriveRootTransform();
            _rect = c->RootRect();
        } else {
            // A world-space canvas is placed by its Transform; only its size and pivot come from here.
            _rect = RectLayout::LocalRect(Rect{}, _anchorMin, _anchorMax, _pivot, _sizeDelta);
        }
        return;
    }
    _rect = RectLayout::LocalRect(parentRect, _anchorMin, _anchorMax, _pivot, _sizeDelta);
    const Vector2 reference = RectLayout::AnchorReference(parentRect, _anchorMin, _anchorMax, _pivot);
    Transform* t = transform();
    const Vector3 local = t->localPosition();
    // No setter is pending and the position is not the one last written, so the Transform was
    // moved directly. The move becomes the new anchored position instead of being undone: with the
    // reference at x 100, a move from 130 to 150 changes it from 30 to 50.
    if (!_positionDirty && (local.x != _writtenLocal.x || local.y != _writtenLocal.y)) {
        _anchoredPosition = Vector2(local.x, local.y) - reference;
        _writtenLocal = Vector2(local.x, local.y);
        return;
    }
    // Also reached when nothing was set but the parent's rectangle changed; the node then follows
    // its shifted reference point.
    const Vector2 wanted = reference + _anchoredPosition;
    // Layout owns only x and y; z stays whatever the Transform holds. An unchanged position is not
    // written again.
    if (wanted.x != local.x || wanted.y != local.y) {
        t->SetLocalPosition({wanted.x, wanted.y, local.z});
    }
    _writtenLocal = wanted;
    _positionDirty = false;
}

Vector2 RectTransform::anchoredPosition() const {
    Resolve();
    return _anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    _anchoredPosition = v;
    // Makes this value win over a direct Transform move that has not been taken in yet; such a
    // move is dropped.
    _positionDirty = true;
    Resolve();
}

void RectTransform::SetAnchorMin(Vector2 v) {
    Resolve(); // keep a pending Transform move before the reference point changes
    _anchorMin = v;
    // The anchored position keeps its value, so the node moves along with its new reference point.
    _positionDirty = true;
    Resolve();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    Resolve();
    _anchorMax = v;
    _positionDirty = true;
    Resolve();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    // Both anchors change between one pair of resolves, so the node is never placed with one new
    // and one old anchor.
    Resolve();
    _anchorMin = min;
    _anchorMax = max;
    _positionDirty = true;
    Resolve();
}

void RectTransform::SetPivot(Vector2 v) {
    Resolve();
    // With coinciding anchors the Transform stays where it is and the rectangle shifts around it.
    _pivot = v;
    _positionDirty = true;
    Resolve();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const Rect parent = transform()->parent() ? ParentRectFor(transform()->parent()) : Rect{};
    // Undoes LocalRect's sum for one axis: anchors 0 and 1 in a parent 300 wide span 300, so a
    // size of 200 stores a sizeDelta of -100. The size holds only until the parent's changes.
    const float span = (_anchorMax[i] - _anchorMin[i]) * parent.size()[i];
    _sizeDelta[i] = size - span;
    Resolve();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    // Needs no dirty flag, because the reference point does not depend on the size.
    _sizeDelta = v;
    Resolve();
}

Rect RectTransform::rect() const {
    Resolve();
    return _rect;
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    Resolve();
    // Read after Resolve, which may have moved the node.
    const Matrix4& m = transform()->localToWorldMatrix();
    const Rect& r = _rect;
    auto at = [&](float x, float y) { return Vector3(m * Vector4(x, y, 0.f, 1.f)); };
    // The corner order is the one ScreenQuad promises: bottom-left, top-left, top-right,
    // bottom-right.
    return {at(r.xMin(), r.yMin()), at(r.xMin(), r.yMax()), at(r.xMax(), r.yMax()), at(r.xMax(), r.yMin())};
}

ScreenQuad RectTransform::GetScreenQuad() const {
    const auto corners = GetWorldCorners();
    ScreenQuad quad;
    Canvas* c = canvas();
    const Matrix4* vp = GraphicRaycaster::worldCamera();
    const bool project = c && c->isWorldSpace() && vp;
    for (size_t i = 0; i < 4; ++i) {
        quad[i] = project ? Canvas::WorldToScreen(*vp, corners[i]) : WorldToScreenOverlay(corners[i]);
    }
    return quad;
}

Rect RectTransform::GetScreenRect() const {
    // For a rotated node this is larger than the node itself; ContainsScreenPoint tests the exact
    // quad instead.
    return RectLayout::Bounds(GetScreenQuad());
}

Vector2 RectTransform::GetScreenPosition() const {
    Resolve();
    const Vector3 world = transform()->position();
    Canvas* c = canvas();
    const Matrix4* vp = GraphicRaycaster::worldCamera();
    if (c && c->isWorldSpace() && vp) {
        return Canvas::WorldToScreen(*vp, world);
    }
    return WorldToScreenOverlay(world);
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    return RectLayout::QuadContains(GetScreenQuad(), screen);
}

bool RectTransform::ScreenPointToWorld(Vector2 screen, Vector3& world) const {
    Resolve();
    Vector3 origin;
    Vector3 direction;
    if (!ScreenRay(*this, screen, origin, direction)) {
        return false;
    }
    const Matrix4& m = transform()->localToWorldMatrix();
    // Column 3 is the node's pivot in world space; columns 0 and 1 are its x and y axes, whose
    // cross product is the plane's normal.
    const Vector3 planePoint(m[3]);
    const Vector3 normal = glm::cross(Vector3(m[0]), Vector3(m[1]));
    const float facing = glm::dot(direction, normal);
    // The ray runs along the plane, or a zero scale has flattened the normal, so there is no
    // single point to return.
    if (std::fabs(facing) < 1e-9f) {
        return false;
    }
    // May be negative: overlay rays start at z = 0, and the node's plane can lie on either side.
    const float distance = glm::dot(planePoint - origin, normal) / facing;
    world = origin + direction * distance;
    return true;
}

bool RectTransform::ScreenPointToLocal(Vector2 screen, Vector2& local) const {
    Vector3 world;
    if (!ScreenPointToWorld(screen, world)) {
        return false;
    }
    const Vector3 p = Vector3(glm::inverse(transform()->localToWorldMatrix()) * Vector4(world, 1.f));
    // Measured from the pivot in the node's own units, the same space as rect().
    local = Vector2(p.x, p.y);
    return true;
}

Canvas* RectTransform::canvas() const {
    return GetComponentInParent<Canvas>();
}

} // namespace meadow
