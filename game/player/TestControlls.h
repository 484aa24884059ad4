#pragma once

#include "engine/core/Behaviour.h"

namespace meadow {

class FloatingJoystick;

// Development control: drives its own node with the floating joystick, turning by x and walking
// along its forward axis by y. Not part of the game flow.
class TestControlls : public Behaviour {
public:
    static constexpr float TURN_DEGREES_PER_SECOND = 90.f;

    void Fields(FieldVisitor& f) override;
    void Start() override;
    void Update() override;

private:
    float _speed = 5.f;
    Ref<FloatingJoystick> _joystick;
};

} // namespace meadow
