/*
 * Counts the player's colliders inside a trigger and turns the barrier about its local x axis
 * according to that count. Opening and closing share one tween handle through Swing.
 */
#include "game/player/BarrierOpener.h"

#include "engine/anim/Tweens.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/player/PlayerController.h"

namespace meadow {

MEADOW_COMPONENT(BarrierOpener);

void BarrierOpener::Fields(FieldVisitor& f) {
    f("_barrier", _barrier);
    f("_openedBarrierAngle", _openedBarrierAngle, Range(-360.0, 360.0));
}

void BarrierOpener::OnTriggerEnter(Collider& other) {
    if (other.gameObject()->GetComponent<PlayerController>()) {
        ++_charsInTrigger;
    }
    if (_charsInTrigger == 1) {
        Swing(_openedBarrierAngle, true);
    }
}

void BarrierOpener::OnTriggerExit(Collider& other) {
    if (other.gameObject()->GetComponent<PlayerController>()) {
        // With two player colliders inside, the first exit leaves 1 and nothing closes; the second
        // reaches 0 and swings the arm back.
        --_charsInTrigger;
    }
    if (_charsInTrigger == 0) {
        Swing(0.f, false);
    }
}

void BarrierOpener::Swing(float angle, bool opening) {
    if (!_barrier) {
        return;
    }
    // An unfinished swing has to stop first, or two tweens would write the same rotation.
    _barrierTween.Kill();
    _barrierTween = Tweens::DoLocalRotate(_barrier, {angle, 0.f, 0.f}, SWING_TIME);
    _barrierTween.SetEase(opening ? Ease::OutBack : Ease::InBack);
}

} // namespace meadow
