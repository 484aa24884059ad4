#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace meadow {

class PlayerController;

// The trigger volume of a purchase pad: reports the player stepping on and off. Other colliders
// are ignored.
class BuilderTrigger : public Component {
public:
    Event<PlayerController*> OnPlayerEntered;
    Event<PlayerController*> OnPlayerExit;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

} // namespace meadow
