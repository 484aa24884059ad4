#include "game/construction/TriggerEntering.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/player/PlayerController.h"

namespace meadow {

MEADOW_COMPONENT(TriggerEntering);

void TriggerEntering::OnTriggerEnter(Collider& other) {
    if (_isPlayerInTrigger) {
        return;
    }
    _isPlayerInTrigger = true;
    OnPlayerEntered(other.gameObject()->GetComponent<PlayerController>());
}

void TriggerEntering::OnTriggerExit(Collider& other) {
    if (!_isPlayerInTrigger) {
        return;
    }
    _isPlayerInTrigger = false;
    OnPlayerExited(other.gameObject()->GetComponent<PlayerController>());
}

} // namespace meadow
