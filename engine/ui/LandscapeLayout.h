#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace meadow {

class RectTransform;

// A UI node's place on a landscape screen. While the screen's width is at least `_minAspect` times
// its height, the node's RectTransform takes the anchors, pivot, position and size given here; on
// any other screen it has the ones it was made with, exactly. Follows the screen every frame.
// Fields: "_minAspect", "_anchorMin", "_anchorMax", "_pivot", "_anchoredPosition", "_sizeDelta".
class LandscapeLayout : public Behaviour {
public:
    struct Placement {
        Vector2 anchorMin{0.5f};
        Vector2 anchorMax{0.5f};
        Vector2 pivot{0.5f};
        Vector2 anchoredPosition{0.f};
        Vector2 sizeDelta{100.f};
    };

    static bool IsLandscape(Vector2 screenSize, float minAspect);

    bool landscape() const { return _applied; }
    const Placement& landscapePlacement() const { return _landscape; }
    void SetLandscapePlacement(const Placement& p);
    float minAspect() const { return _minAspect; }
    void SetMinAspect(float aspect) { _minAspect = aspect; }

    void Fields(FieldVisitor& f) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    // Places the node for the current screen; nothing changes while the orientation stays.
    void Follow();
    void Place(const Placement& p);

    float _minAspect = 4.f / 3.f;
    Placement _landscape;
    Placement _portrait;
    RectTransform* _rect = nullptr;
    bool _applied = false;
};

} // namespace meadow
