#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Rect.h"

namespace meadow {

class RectTransform;

// Lets a pointer drag a content rectangle inside a viewport. Past the edges the content follows the pointer
// less and less (rubber band) and springs back when let go; a flick keeps it moving with decaying speed.
// Runs on unscaled time so a paused game still scrolls.
class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType : uint8_t {
        Unrestricted = 0,
        Elastic = 1, // may be pulled past the edges, springs back over about `elasticity` seconds
        Clamped = 2, // stops at the edges
    };

    // Raised with normalizedPosition when the content moved.
    Event<Vector2> OnValueChanged;

    RectTransform* content() const { return _content.get(); }
    void SetContent(RectTransform* c);
    // Defaults to this object's RectTransform.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* v);
    bool horizontal() const { return _horizontal; }
    void SetHorizontal(bool v) { _horizontal = v; }
    bool vertical() const { return _vertical; }
    void SetVertical(bool v) { _vertical = v; }
    MovementType movementType() const { return _movementType; }
    void SetMovementType(MovementType t) { _movementType = t; }
    float elasticity() const { return _elasticity; }
    void SetElasticity(float e) { _elasticity = e; }
    bool inertia() const { return _inertia; }
    void SetInertia(bool v) { _inertia = v; }
    // Fraction of the speed kept after one second of coasting.
    float decelerationRate() const { return _decelerationRate; }
    void SetDecelerationRate(float r) { _decelerationRate = r; }

    // UI units per second.
    Vector2 velocity() const { return _velocity; }
    void SetVelocity(Vector2 v) { _velocity = v; }
    bool dragging() const { return _dragging; }
    // 0..1 on each axis: 0 = left/bottom edges of content and viewport together, 1 = right/top edges.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    // The move (UI units, viewport space) that would bring the content back inside its edges; zero when inside.
    Vector2 CurrentOverflow() const;
    void StopMovement() { _velocity = Vector2(0.f); }

    void Fields(FieldVisitor& f) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    // Content bounds in viewport space, grown to the viewport's size (about the content's pivot) when smaller.
    Rect ContentBounds() const;
    Rect ViewBounds() const;
    // Offset that would bring the content back inside when moved by delta.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 p);
    bool PointerToViewport(const PointerEventData& data, Vector2& local) const;

    Ref<RectTransform> _content;
    Ref<RectTransform> _viewport;
    bool _horizontal = true;
    bool _vertical = true;
    MovementType _movementType = MovementType::Elastic;
    float _elasticity = 0.1f;
    bool _inertia = true;
    float _decelerationRate = 0.135f;

    Vector2 _velocity{0.f};
    bool _dragging = false;
    int _dragPointer = 0;
    Vector2 _pointerStart{0.f};
    Vector2 _contentStart{0.f};
    Vector2 _prevPosition{0.f};
    Vector2 _springVelocity{0.f};
};

MEADOW_ENUM_NAMES(ScrollRect::MovementType, "Unrestricted", "Elastic", "Clamped")

} // namespace meadow
