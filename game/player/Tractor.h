#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "game/fields/ITractorSeat.h"

#include <vector>

namespace meadow {

class Collider;
class FloatingJoystick;
class GrassCutter;
class PlayerController;
class RigidBody;

// A drivable harvester. Parked it is kinematic, its collider is off and its cutter may not cut;
// driven (the checkpoint puts the player in), the joystick moves its body with the player's
// camera-relative, inertia-free law, its blades spin with their effects, its cutter cuts onto the
// player's stack, which rides on _resourcesPoint, and the player is kept on the seat.
class Tractor : public Behaviour, public ITractorSeat {
public:
    static constexpr float DIRECTION_LERP_SPEED = 20.f;

    void Init(FloatingJoystick* joystick, Transform* camera, PlayerController* player);
    // Puts the player in (true) or takes him out (false).
    void SetMovementPossibility(bool value);

    bool IsPlayerInTractor() const override { return _isPlayerInTractor; }
    PlayerController* GetPlayer() const { return _player.get(); }
    Transform* GetPlayerSittingPoint() const { return _playerSittingPoint; }
    Transform* GetAnimalSittingPoint() const { return _animalSittingPoint; }

    // State for the inspector and tests.
    const Vector3& oldDirection() const { return _oldDirection; }
    Transform* mesh() const { return _mesh; }
    Transform* resourcesPoint() const { return _resourcesPoint; }
    GrassCutter* cutter() const { return _cutter; }

    void Fields(FieldVisitor& f) override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;
    // A tractor that goes away while driven hands everything back first: its model leaves the
    // player's node, the stack returns to the player's back and whoever sits on the animal seat
    // steps down, so nothing of the player's dies with the tractor.
    void OnDisable() override;

private:
    Vector3 StickDirection() const;
    Collider* OwnCollider();

    Transform* _playerSittingPoint = nullptr;
    Transform* _animalSittingPoint = nullptr;
    std::vector<Transform*> _wheels;
    Transform* _mesh = nullptr;
    Transform* _resourcesPoint = nullptr;
    std::vector<Transform*> _blades;
    GrassCutter* _cutter = nullptr;
    float _movementSpeed = 400.f;
    float _rotationSpeed = 5.f;
    float _bladeRotationSpeed = 50.f;

    FloatingJoystick* _joystick = nullptr;
    Transform* _camera = nullptr;
    Ref<PlayerController> _player;
    RigidBody* _rb = nullptr;
    Collider* _collider = nullptr;
    Vector3 _oldDirection{0.f};
    bool _isPlayerInTractor = false;
};

} // namespace meadow
