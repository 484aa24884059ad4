/*
 * Switches a node between two stored placements as the screen's shape changes. Awake records the
 * node's own placement as the portrait one; Follow then writes to the RectTransform only when the
 * wanted orientation differs from the applied one.
 */
#include "engine/ui/LandscapeLayout.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

namespace meadow {

MEADOW_COMPONENT(LandscapeLayout);

bool LandscapeLayout::IsLandscape(Vector2 screenSize, float minAspect) {
    // At an aspect of 4/3, a height of 1080 needs a width of about 1440, so 1920 by 1080 passes. A
    // height of zero never does.
    return screenSize.y > 0.f && screenSize.x >= screenSize.y * minAspect;
}

void LandscapeLayout::Fields(FieldVisitor& f) {
    f("_minAspect", _minAspect, Range(1.0, 10.0));
    f("_anchorMin", _landscape.anchorMin, Range(0.0, 1.0));
    f("_anchorMax", _landscape.anchorMax, Range(0.0, 1.0));
    f("_pivot", _landscape.pivot, Range(0.0, 1.0));
    f("_anchoredPosition", _landscape.anchoredPosition, Range(-1e4, 1e4));
    f("_sizeDelta", _landscape.sizeDelta, Range(-1e4, 1e4));
}

void LandscapeLayout::SetLandscapePlacement(const Placement& p) {
    _landscape = p;
    if (_applied) {
        Place(_landscape);
    }
}

void LandscapeLayout::Awake() {
    _rect = RectTransform::Of(gameObject());
    if (_rect) {
        // Must be read before Follow can overwrite it: this is the only copy of the original
        // placement.
        _portrait = {_rect->anchorMin(), _rect->anchorMax(), _rect->pivot(), _rect->anchoredPosition(),
                     _rect->sizeDelta()};
    }
    Follow();
}

void LandscapeLayout::OnEnable() {
    Follow();
}

void LandscapeLayout::Update() {
    Follow();
}

void LandscapeLayout::Follow() {
    if (!_rect) {
        return;
    }
    const bool wanted = IsLandscape(Input::ScreenSize(), _minAspect);
    if (wanted != _applied) {
        _applied = wanted;
        Place(_applied ? _landscape : _portrait);
    }
}

void LandscapeLayout::Place(const Placement& p) {
    _rect->SetAnchors(p.anchorMin, p.anchorMax);
    _rect->SetPivot(p.pivot);
    _rect->SetSizeDelta(p.sizeDelta);
    // Written last, so it replaces any position the earlier setters took over from the Transform.
    _rect->SetAnchoredPosition(p.anchoredPosition);
}

} // namespace meadow
