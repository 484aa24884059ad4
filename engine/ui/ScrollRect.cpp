/*
 * Turns pointer drags, flicks and spring-back into anchored positions of the content. Content and
 * viewport are compared as boxes in viewport space, and CalculateOffset gives the correction that
 * both OnDrag and LateUpdate work from. The drag handlers record a start point and place the
 * content relative to it; LateUpdate measures the speed of the drag and, once it has ended, coasts
 * or springs with it. Moves made here go through SetContentAnchoredPosition, which holds locked
 * axes still and raises the change event.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace meadow {

namespace {

// Critically damped spring toward target, as in "Game Programming Gems 4" (8.1); velocity carries over.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps omega finite when the smooth time is 0.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) with a polynomial: a smoothTime of 0.1 and a dt of 0.02 give x = 0.4
    // and a decay of about 0.67.
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot.
    if ((target - current > 0.f) == (output > target)) {
        output = target;
        velocity = dt > 0.f ? (output - target) / dt : 0.f;
    }
    return output;
}

// How far the content moves when the pointer pulls it `overStretch` past an edge: less and less, never more than
// the viewport's size.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0.f) {
        return 0.f;
    }
    // The first units past the edge count for about 0.55 each, later ones for less: in a view of
    // 400, a pull of 100 gives about 48 and a pull of 400 about 142. The sign follows overStretch.
    return (1.f - 1.f / (std::fabs(overStretch) * 0.55f / viewSize + 1.f)) * viewSize *
           (overStretch < 0.f ? -1.f : 1.f);
}

} // namespace

MEADOW_COMPONENT(ScrollRect);

void ScrollRect::Fields(FieldVisitor& f) {
    f("_content", _content);
    f("_viewport", _viewport);
    f("_horizontal", _horizontal);
    f("_vertical", _vertical);
    f("_movementType", _movementType);
    f("_elasticity", _elasticity);
    f("_inertia", _inertia);
    f("_decelerationRate", _decelerationRate);
}

void ScrollRect::SetContent(RectTransform* c) {
    _content = Ref<RectTransform>(c);
}
void ScrollRect::SetViewport(RectTransform* v) {
    _viewport = Ref<RectTransform>(v);
}

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = _viewport.get()) {
        return v;
    }
    return RectTransform::Of(gameObject());
}

Rect ScrollRect::ViewBounds() const {
    RectTransform* v = viewport();
    return v ? v->rect() : Rect{};
}

Rect ScrollRect::ContentBounds() const {
    RectTransform* c = _content.get();
    RectTransform* v = viewport();
    if (!c || !v) {
        return {};
    }
    const auto corners = c->GetWorldCorners();
    const Transform* vt = v->transform();
    Vector2 lo(INFINITY);
    Vector2 hi(-INFINITY);
    // Rotated or scaled content is judged by the axis-aligned box around its four corners in
    // viewport space.
    for (const Vector3& w : corners) {
        const Vector3 p = vt->InverseTransformPoint(w);
        lo = glm::min(lo, Vector2(p));
        hi = glm::max(hi, Vector2(p));
    }
    // Content smaller than the view behaves as if it filled the view around its pivot, so it rests there.
    const Vector2 excess = ViewBounds().size() - (hi - lo);
    const Vector2 pivot = c->pivot();
    for (int i = 0; i < 2; ++i) {
        // The pivot decides which side grows: content 300 high in a view of 400 with pivot y 1
        // gains all 100 at the bottom, so its top edge stays put.
        if (excess[i] > 0.f) {
            lo[i] -= excess[i] * pivot[i];
            hi[i] += excess[i] * (1.f - pivot[i]);
        }
    }
    return Rect::MinMax(lo, hi);
}

// The delta is a move not yet made, so callers can test a position before applying it. Locked axes
// report 0.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset(0.f);
    if (_movementType == MovementType::Unrestricted || !_content) {
        return offset;
    }
    const Rect content = ContentBounds();
    const Rect view = ViewBounds();
    const bool axes[2] = {_horizontal, _vertical};
    for (int i = 0; i < 2; ++i) {
        if (!axes[i]) {
            continue;
        }
        const float lo = content.min()[i] + delta[i];
        const float hi = content.max()[i] + delta[i];
        const float minOffset = view.min()[i] - lo; // negative: a gap before the content's start
        const float maxOffset = view.max()[i] - hi; // positive: a gap after its end
        // The content box is at least as large as the view, so only one end can show a real gap.
        // With the view starting at 0 and the content at 30, the offset is -30. The tolerance
        // keeps rounding noise from counting as a gap.
        if (minOffset < -0.001f) {
            offset[i] = minOffset;
        } else if (maxOffset > 0.001f) {
            offset[i] = maxOffset;
        }
    }
    return offset;
}

Vector2 ScrollRect::CurrentOverflow() const {
    return CalculateOffset(Vector2(0.f));
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    RectTransform* c = _content.get();
    if (!c) {
        return;
    }
    const Vector2 current = c->anchoredPosition();
    if (!_horizontal) {
        p.x = current.x;
    }
    if (!_vertical) {
        p.y = current.y;
    }
    // Listeners hear nothing when locking or clamping leaves the content where it was.
    if (p != current) {
        c->SetAnchoredPosition(p);
        OnValueChanged.Invoke(normalizedPosition());
    }
}

Vector2 ScrollRect::normalizedPosition() const {
    const Rect content = ContentBounds();
    const Rect view = ViewBounds();
    Vector2 n(0.f);
    for (int i = 0; i < 2; ++i) {
        const float hidden = content.size()[i] - view.size()[i];
        // With nothing to scroll there is no range to divide by, so the result is just one end or
        // the other.
        if (hidden <= 0.001f) {
            n[i] = view.min()[i] > content.min()[i] + 0.001f ? 1.f : 0.f;
        } else {
            // Content of 1000 in a view of 400 hides 600; if it starts 150 before the view, the
            // result is 0.25. Content pulled past an edge gives values outside 0..1.
            n[i] = (view.min()[i] - content.min()[i]) / hidden;
        }
    }
    return n;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    RectTransform* c = _content.get();
    if (!c) {
        return;
    }
    const Rect content = ContentBounds();
    const Rect view = ViewBounds();
    Vector2 target = c->anchoredPosition();
    for (int i = 0; i < 2; ++i) {
        const float hidden = content.size()[i] - view.size()[i];
        // The inverse of normalizedPosition: 0.25 with 600 hidden puts the content's start 150
        // before the view's.
        const float wantedMin = view.min()[i] - p[i] * std::max(0.f, hidden);
        target[i] += wantedMin - content.min()[i];
    }
    SetContentAnchoredPosition(target);
    // Leftover speed would carry the content away from the position just set.
    _velocity = Vector2(0.f);
}

bool ScrollRect::PointerToViewport(const PointerEventData& data, Vector2& local) const {
    RectTransform* v = viewport();
    return v && v->ScreenPointToLocal(data.position, local);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // A press is enough to stop coasting, even if no drag follows.
    _velocity = Vector2(0.f);
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    // While one pointer drags, a second one cannot take over and reset the start points.
    if (!isActiveAndEnabled() || !_content || _dragging) {
        return;
    }
    if (!PointerToViewport(data, _pointerStart)) {
        return;
    }
    _contentStart = _content->anchoredPosition();
    _dragPointer = data.pointerId;
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!_dragging || data.pointerId != _dragPointer || !isActiveAndEnabled() || !_content) {
        return;
    }
    Vector2 local;
    if (!PointerToViewport(data, local)) {
        return;
    }
    // Measured from the start of the drag, not from the last event, so rubber-band damping does
    // not add up and the content returns with the pointer.
    Vector2 position = _contentStart + (local - _pointerStart);
    const Vector2 offset = CalculateOffset(position - _content->anchoredPosition());
    position += offset;
    if (_movementType == MovementType::Elastic) {
        const Vector2 view = ViewBounds().size();
        for (int i = 0; i < 2; ++i) {
            if (offset[i] != 0.f) {
                // The offset has already put the content at the edge; subtracting the damped part
                // lets it out again. A pull 100 past the edge has offset -100 and, in a view of
                // 400, ends about 48 past it.
                position[i] -= RubberDelta(offset[i], view[i]);
            }
        }
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
    if (data.pointerId == _dragPointer) {
        _dragging = false;
    }
}

void ScrollRect::OnDisable() {
    _dragging = false;
    _velocity = Vector2(0.f);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = _content.get();
    const float dt = Time::unscaledDeltaTime();
    // The speed measurement below divides by dt.
    if (!c || dt <= 0.f) {
        return;
    }
    const Vector2 offset = CalculateOffset(Vector2(0.f));
    if (!_dragging && (offset != Vector2(0.f) || _velocity != Vector2(0.f))) {
        Vector2 position = c->anchoredPosition();
        for (int i = 0; i < 2; ++i) {
            if (_movementType == MovementType::Elastic && offset[i] != 0.f) {
                float speed = _velocity[i];
                // Each axis is handled by itself, so one can spring back while the other coasts.
                // The flick's speed feeds the spring, which may first carry the content further
                // out.
                position[i] = SmoothDamp(position[i], position[i] + offset[i], speed, _elasticity, dt);
                if (std::fabs(speed) < 1.f) {
                    speed = 0.f;
                }
                _velocity[i] = speed;
            } else if (_inertia) {
                // Raising the rate to dt makes the decay independent of frame rate: at 0.135 and a
                // dt of 0.02, a speed of 1000 drops to about 961.
                _velocity[i] *= std::pow(_decelerationRate, dt);
                if (std::fabs(_velocity[i]) < 1.f) {
                    _velocity[i] = 0.f;
                }
                position[i] += _velocity[i] * dt;
            } else {
                _velocity[i] = 0.f;
            }
        }
        if (_movementType == MovementType::Clamped) {
            // Tests the position after coasting, so the content stops exactly at the edge within
            // the same frame.
            position += CalculateOffset(position - c->anchoredPosition());
        }
        SetContentAnchoredPosition(position);
    }
    if (_dragging && _inertia) {
        const Vector2 now = c->anchoredPosition();
        const Vector2 measured = (now - _prevPosition) / dt;
        // Blends over several frames so that one uneven frame does not decide the flick: a dt of
        // 0.02 takes 20% of the new measurement, and from 0.1 up it is taken whole.
        _velocity = glm::mix(_velocity, measured, std::min(1.f, dt * 10.f));
    }
    // Also updated while not dragging, so the first measurement of a new drag covers one step
    // only.
    _prevPosition = c->anchoredPosition();
}

} // namespace meadow
