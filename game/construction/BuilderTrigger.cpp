/*
 * Turns collider overlaps into player events by looking for a PlayerController on the other
 * collider's object. It keeps no count, so each matching collider raises its own enter and exit
 * event.
 */
#include "game/construction/BuilderTrigger.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/player/PlayerController.h"

namespace meadow {

MEADOW_COMPONENT(BuilderTrigger);

void BuilderTrigger::OnTriggerEnter(Collider& other) {
    if (PlayerController* player = other.gameObject()->GetComponent<PlayerController>()) {
        OnPlayerEntered(player);
    }
}

void BuilderTrigger::OnTriggerExit(Collider& other) {
    if (PlayerController* player = other.gameObject()->GetComponent<PlayerController>()) {
        OnPlayerExit(player);
    }
}

} // namespace meadow
