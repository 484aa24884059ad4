#pragma once

#include "engine/anim/Tween.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace meadow {

class Transform;

// A marker that circles the player at a fixed distance and points toward the current tutorial
// target; hidden while the player is closer than that distance or no target is set. Near the
// target, where the circle would lay it on the target's pad and labels, it hangs above the target
// pointing down instead.
class ArrowController : public Behaviour {
public:
    static constexpr float HEIGHT = 0.7f;
    // Within the circle's distance plus this much of the target, the arrow hangs above it (a
    // purchase pad and its title reach about 2 m toward the player).
    static constexpr float TARGET_CLEARANCE = 2.4f;
    static constexpr float OVER_TARGET_HEIGHT = 2.5f;

    void Init();
    void SetTarget(Transform* target);
    void RemoveTarget();

    Transform* target() const;
    Transform* arrow() const { return _arrow; }
    float distance() const { return _distance; }
    // For scenes built in code; a file sets them through Fields.
    void SetArrow(Transform* arrow, float distance);

    void Fields(FieldVisitor& f) override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetArrowShown(bool shown);
    void StartBobbing();

    Transform* _arrow = nullptr;
    float _distance = 2.f;
    // Optional child of the arrow that bobs up and down, so the marker catches the eye.
    Transform* _model = nullptr;
    float _bobHeight = 0.25f;
    float _bobDuration = 0.5f;

    Ref<GameObject> _player;
    Ref<GameObject> _target;
    Tween _bob;
};

} // namespace meadow
