/*
 * Keeps a list of the player's colliders inside the volume, so the first one in raises
 * OnPlayerEntered and the last one out raises OnPlayerExited. With two colliders the count runs 1,
 * 2, 1, 0 and each event fires once.
 */
#include "game/construction/TriggerEntering.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/player/PlayerController.h"

#include <algorithm>

namespace meadow {

MEADOW_COMPONENT(TriggerEntering);

void TriggerEntering::OnTriggerEnter(Collider& other) {
    PlayerController* player = other.gameObject()->GetComponent<PlayerController>();
    // A collider already listed is not added twice, since one exit erases only one entry.
    if (!player || std::find(_playerColliders.begin(), _playerColliders.end(), &other) != _playerColliders.end()) {
        return;
    }
    _playerColliders.push_back(&other);
    if (_playerColliders.size() == 1) {
        OnPlayerEntered(player);
    }
}

void TriggerEntering::OnTriggerExit(Collider& other) {
    auto it = std::find(_playerColliders.begin(), _playerColliders.end(), &other);
    if (it == _playerColliders.end()) {
        return;
    }
    _playerColliders.erase(it);
    if (_playerColliders.empty()) {
        OnPlayerExited(other.gameObject()->GetComponent<PlayerController>());
    }
}

} // namespace meadow
