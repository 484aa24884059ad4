#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace meadow {

class RigidBody;

// Moves and turns a rigid-body character. Shared by the player and the workers, which keep the
// no-inertia law: every physics step the velocity is cleared and exactly the wanted one is given.
class CharacterMovement : public Behaviour {
public:
    void Init(RigidBody* rigidbody);

    // An impulse of direction x mass: a velocity change of exactly direction, applied by the next
    // simulation step.
    void Move(const Vector3& direction);
    // Turns the body's node so its forward axis follows direction; with lerp it eases towards it
    // at 20/s of the frame time (the step length inside a physics step).
    void Rotation(const Vector3& direction, bool isUseLerp);
    void ResetVelosity();
    void SlowdownVelosity(float speed);
    float GetVelocity() const;

    RigidBody* rigidbody() const { return _rigidbody; }

    static constexpr float ROTATION_LERP_SPEED = 20.f;

private:
    RigidBody* _rigidbody = nullptr;
};

} // namespace meadow
