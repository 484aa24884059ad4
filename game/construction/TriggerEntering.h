#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace meadow {

class PlayerController;

// A volume that reports the first collider entering and the next one leaving. It does not look
// at what entered: its collision layers must admit only the player, and receivers must accept a
// null player (a collider without a PlayerController).
class TriggerEntering : public Component {
public:
    Event<PlayerController*> OnPlayerEntered;
    Event<PlayerController*> OnPlayerExited;

    bool IsPlayerInTrigger() const { return _isPlayerInTrigger; }

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    bool _isPlayerInTrigger = false;
};

} // namespace meadow
