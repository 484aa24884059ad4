/*
 * Turns movement requests into calls on the one rigid body handed over by Init. While that body is
 * null, the moving and turning methods do nothing and the speed reads 0.
 */
#include "game/player/CharacterMovement.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"

namespace meadow {

MEADOW_COMPONENT(CharacterMovement);

void CharacterMovement::Init(RigidBody* rigidbody) {
    _rigidbody = rigidbody;
}

void CharacterMovement::Move(const Vector3& direction) {
    if (_rigidbody) {
        _rigidbody->AddForce(direction * _rigidbody->mass(), ForceMode::Impulse);
    }
}

void CharacterMovement::Rotation(const Vector3& direction, bool isUseLerp) {
    if (!_rigidbody) {
        return;
    }
    Transform* node = _rigidbody->transform();
    Vector3 forward = direction;
    if (isUseLerp) {
        // In a 0.02 s step the factor is 20 x 0.02 = 0.4, so forward goes 40% of the way to
        // direction.
        forward = Lerp(node->forward(), direction, ROTATION_LERP_SPEED * Time::deltaTime());
    }
    // A zero direction has no heading: keep the one the node has.
    if (SqrMagnitude(forward) < 1e-12f) {
        return;
    }
    node->SetForward(forward);
}

void CharacterMovement::ResetVelosity() {
    if (_rigidbody) {
        _rigidbody->SetVelocity(Vec3::zero);
    }
}

void CharacterMovement::SlowdownVelosity(float speed) {
    if (_rigidbody) {
        // The share removed depends on what is left: speed 5 and a 0.02 s step take a tenth of the
        // current velocity per call, so it fades without a sudden stop.
        _rigidbody->SetVelocity(Lerp(_rigidbody->velocity(), Vec3::zero, Time::fixedDeltaTime() * speed));
    }
}

float CharacterMovement::GetVelocity() const {
    return _rigidbody ? Magnitude(_rigidbody->velocity()) : 0.f;
}

} // namespace meadow
