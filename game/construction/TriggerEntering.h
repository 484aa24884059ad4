#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <vector>

namespace meadow {

class Collider;
class PlayerController;

// A volume that reports the player entering and leaving. Only colliders that carry a
// PlayerController count: workers, the dog and visitors walking through neither raise the events
// nor end the player's presence. The player is inside while any of its colliders is.
class TriggerEntering : public Component {
public:
    Event<PlayerController*> OnPlayerEntered;
    Event<PlayerController*> OnPlayerExited;

    bool IsPlayerInTrigger() const { return !_playerColliders.empty(); }

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    // The player's colliders now inside; a collider's exit always follows its enter.
    std::vector<Collider*> _playerColliders;
};

} // namespace meadow
