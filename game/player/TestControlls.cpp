/*
 * Each frame turns and moves its own node by the stick, both scaled by the frame time; the
 * joystick is looked up once in Start, and while there is none Update does nothing.
 */
#include "game/player/TestControlls.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/FloatingJoystick.h"

namespace meadow {

MEADOW_COMPONENT(TestControlls);

void TestControlls::Fields(FieldVisitor& f) {
    f("_speed", _speed);
}

void TestControlls::Start() {
    _joystick = Ref<FloatingJoystick>(FindObjectOfType<FloatingJoystick>());
}

void TestControlls::Update() {
    if (!_joystick) {
        return;
    }
    const float dt = Time::deltaTime();
    transform()->Rotate(Vec3::up, _joystick->Horizontal() * TURN_DEGREES_PER_SECOND * dt, true);
    transform()->Translate(transform()->forward() * (_joystick->Vertical() * _speed * dt));
}

} // namespace meadow
