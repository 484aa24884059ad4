#pragma once

#include "engine/core/Behaviour.h"

namespace meadow {

// The inconspicuous button that opens the cheats panel on every third press.
class CheatButton : public Behaviour {
public:
    static constexpr int PRESSES_TO_OPEN = 3;

    // Adds Pressed as a click handler of the button on this object.
    void Start() override;
    void Pressed();

    int pressedCounter() const { return _pressedCounter; }

private:
    int _pressedCounter = 0;
};

} // namespace meadow
