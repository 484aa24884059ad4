#pragma once

namespace meadow {

// How RigidBody::AddForce reads its vector. Every mode is accumulated and applied at the next
// simulation step, after the scripts' FixedUpdate.
enum class ForceMode {
    Force,          // mass-dependent, over the step: v += f * dt / m
    Impulse,        // mass-dependent, at once: v += f / m
    VelocityChange, // mass-independent, at once: v += f
    Acceleration,   // mass-independent, over the step: v += f * dt
};

} // namespace meadow
