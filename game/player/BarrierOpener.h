#pragma once

#include "engine/anim/Tween.h"
#include "engine/core/Component.h"

namespace meadow {

class Collider;

// A barrier arm that swings open while the player stands in its volume: it opens when the first
// of the player's colliders enters and closes when the last one leaves.
class BarrierOpener : public Component {
public:
    static constexpr float SWING_TIME = 0.5f;

    int charsInTrigger() const { return _charsInTrigger; }

    void Fields(FieldVisitor& f) override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void Swing(float angle, bool opening);

    Transform* _barrier = nullptr;
    float _openedBarrierAngle = -80.f;
    Tween _barrierTween;
    int _charsInTrigger = 0;
};

} // namespace meadow
