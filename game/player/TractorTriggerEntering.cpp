/*
 * Turns trigger contacts into one entered and one exited event per visit: the flag changes before
 * each event fires, so handlers already see the new state, and a second enter or an unmatched exit
 * is ignored.
 */
#include "game/player/TractorTriggerEntering.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/player/Tractor.h"

namespace meadow {

MEADOW_COMPONENT(TractorTriggerEntering);

void TractorTriggerEntering::OnTriggerEnter(Collider& other) {
    Tractor* tractor = other.gameObject()->GetComponent<Tractor>();
    if (!tractor || _isPlayerInTrigger) {
        return;
    }
    _isPlayerInTrigger = true;
    OnPlayerEntered(tractor);
}

void TractorTriggerEntering::OnTriggerExit(Collider& other) {
    Tractor* tractor = other.gameObject()->GetComponent<Tractor>();
    if (!tractor || !_isPlayerInTrigger) {
        return;
    }
    _isPlayerInTrigger = false;
    OnPlayerExited(tractor);
}

} // namespace meadow
