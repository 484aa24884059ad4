#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace meadow {

class Collider;
class Tractor;

// A volume that notices a tractor arriving and leaving: only colliders that carry a Tractor count.
// The checkpoint uses it as the place where a drive ends.
class TractorTriggerEntering : public Component {
public:
    Event<Tractor*> OnPlayerEntered;
    Event<Tractor*> OnPlayerExited;

    bool IsPlayerInTrigger() const { return _isPlayerInTrigger; }

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    bool _isPlayerInTrigger = false;
};

} // namespace meadow
