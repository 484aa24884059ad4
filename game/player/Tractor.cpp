/*
 * Switches a vehicle between parked and driven and, while driven, moves it by the stick. Init
 * comes first: it hands over the joystick, the camera and the player and looks up the rigid body.
 * SetMovementPossibility then flips the one flag that the update methods and OnDisable test before
 * they act. FixedUpdate pushes the body along a smoothed stick direction, Update turns the node
 * and spins blades and wheels by the raw one, and LateUpdate puts the player on the seat.
 */
#include "game/player/Tractor.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/FloatingJoystick.h"
#include "game/fields/GrassCutter.h"
#include "game/player/PlayerController.h"
#include "game/resources/BackStacker.h"

namespace meadow {

MEADOW_COMPONENT(Tractor);

void Tractor::Fields(FieldVisitor& f) {
    f("_playerSittingPoint", _playerSittingPoint);
    f("_animalSittingPoint", _animalSittingPoint);
    f("_wheels", _wheels);
    f("_mesh", _mesh);
    f("_resourcesPoint", _resourcesPoint);
    f("_blades", _blades);
    f("_cutter", _cutter);
    f("_movementSpeed", _movementSpeed, Range(0.0, 10000.0));
    f("_rotationSpeed", _rotationSpeed, Range(0.0, 1000.0));
    f("_bladeRotationSpeed", _bladeRotationSpeed, Range(-100000.0, 100000.0));
}

void Tractor::Init(FloatingJoystick* joystick, Transform* camera, PlayerController* player) {
    _joystick = joystick;
    _camera = camera;
    _player = player;
    _rb = GetComponent<RigidBody>();
    if (_cutter) {
        _cutter->SetCanCut(false);
        // The crop goes onto the stack of whoever drives: a template cannot name the scene's player.
        if (!_cutter->BackStacker && player) {
            _cutter->BackStacker = player->GetComponent<BackStacker>();
        }
    }
}

Collider* Tractor::OwnCollider() {
    // Looked up on first use and then kept; a miss is tried again on the next call.
    if (!_collider) {
        _collider = GetComponent<Collider>();
    }
    return _collider;
}

void Tractor::SetMovementPossibility(bool value) {
    if (_cutter) {
        _cutter->SetCanCut(value);
    }
    if (_rb) {
        // A kinematic body is not moved by forces or collisions, so a parked tractor stays put.
        // Clearing the velocity keeps speed from one state out of the next.
        _rb->SetIsKinematic(!value);
        _rb->SetVelocity(Vec3::zero);
    }
    _isPlayerInTractor = value;
    PlayerController* player = _player.get();
    if (_mesh) {
        // The model hangs under the player's node while driven and under the tractor when parked;
        // its local pose is reset further down only on the way back.
        _mesh->SetParent(value && player ? player->transform() : transform(), true);
    }
    if (BackStacker* stack = player ? player->GetComponent<BackStacker>() : nullptr) {
        stack->MoveResourcesToNewPoint(_resourcesPoint, !value);
    }
    if (Collider* collider = OwnCollider()) {
        collider->SetEnabled(value);
    }
    for (Transform* blade : _blades) {
        ParticleEffect* effect = blade ? blade->gameObject()->GetComponentInChildren<ParticleEffect>(true) : nullptr;
        if (!effect) {
            continue;
        }
        if (value) {
            effect->Play();
        } else {
            effect->Stop();
        }
    }
    if (!value) {
        if (_mesh) {
            _mesh->SetLocalPosition(Vec3::zero);
            _mesh->SetLocalRotation(Quaternion{1.f, 0.f, 0.f, 0.f});
        }
        // The next drive starts from rest, not with the last drive's smoothed stick.
        _oldDirection = Vec3::zero;
    }
}

// Stick x and y are laid on the ground plane and turned by the camera's yaw. Without a camera the
// yaw is 0 and the stick axes are the world's X and Z.
Vector3 Tractor::StickDirection() const {
    const Vector3 input = _joystick ? Vector3(_joystick->Horizontal(), 0.f, _joystick->Vertical()) : Vec3::zero;
    // Only the camera's heading counts, as for the player on foot.
    const float yaw = _camera ? _camera->eulerAngles().y : 0.f;
    return AngleAxis(yaw, Vec3::up) * input;
}

void Tractor::FixedUpdate() {
    if (!_isPlayerInTractor || !_rb) {
        return;
    }
    const float step = Time::fixedDeltaTime();
    // With a step of 0.02 s the factor is 20 * 0.02 = 0.4, so a full stick from rest gives 0.4,
    // 0.64, then 0.784 of its length. The clamp keeps a long step from overshooting.
    _oldDirection = Lerp(_oldDirection, StickDirection(), Mathf::Clamp01(DIRECTION_LERP_SPEED * step));
    if (SqrMagnitude(_oldDirection) >= 1e-10f) {
        // An impulse is divided by the mass, so multiplying by it here makes the speed independent
        // of weight: 400 * 0.02 = 8 units per second at full stick.
        _rb->AddForce(_oldDirection * _movementSpeed * step * _rb->mass(), ForceMode::Impulse);
    }
    // The impulse is applied by the simulation after this reset: the body moves at exactly the
    // wanted velocity during the step.
    _rb->SetVelocity(Vec3::zero);
}

void Tractor::Update() {
    if (!_isPlayerInTractor) {
        return;
    }
    const float dt = Time::deltaTime();
    const Vector3 dir = StickDirection();
    const float m = Magnitude(dir);
    if (m != 0.f) {
        // A blend rather than a set: 5 * a 0.02 s frame goes a tenth of the way. A lightly pushed
        // stick is a shorter vector and so turns the tractor more slowly.
        Vector3 heading = Lerp(transform()->forward(), dir, Mathf::Clamp01(dt * _rotationSpeed));
        heading.y = 0.f;
        // Opposite directions can blend to almost nothing, which gives no heading to face; the old
        // one then stays.
        if (SqrMagnitude(heading) > 1e-8f) {
            transform()->SetForward(heading);
        }
    }
    for (Transform* blade : _blades) {
        if (blade && blade->gameObject()->activeInHierarchy()) {
            blade->SetLocalRotation(blade->localRotation() * AngleAxis(_bladeRotationSpeed * dt, Vec3::up));
        }
    }
    if (m != 0.f) {
        // The roll follows the stick's length, which has no sign, so the wheels turn the same way
        // wherever the tractor heads.
        const Quaternion roll = AngleAxis(m * _movementSpeed * dt, Vec3::right);
        for (Transform* wheel : _wheels) {
            if (wheel) {
                wheel->SetLocalRotation(wheel->localRotation() * roll);
            }
        }
    }
}

void Tractor::LateUpdate() {
    PlayerController* player = _player.get();
    if (!_isPlayerInTractor || !player || !_playerSittingPoint) {
        return;
    }
    player->transform()->SetForward(_playerSittingPoint->forward());
    player->transform()->SetPosition(_playerSittingPoint->position());
}

void Tractor::OnDisable() {
    // Going away with the player's whole scene, nothing needs handing back.
    if (!_isPlayerInTractor || !_player.IsValid()) {
        return;
    }
    // Comes before the player is released below, because it still works through him: it takes the
    // model off his node and moves his stack.
    SetMovementPossibility(false);
    if (_animalSittingPoint) {
        // Copied first, because unparenting shrinks the child list and walking it by index would
        // skip every second rider.
        std::vector<Transform*> riders;
        for (int i = 0; i < _animalSittingPoint->childCount(); ++i) {
            riders.push_back(_animalSittingPoint->GetChild(i));
        }
        for (Transform* rider : riders) {
            rider->SetParent(nullptr, true);
        }
    }
    if (PlayerController* player = _player.get()) {
        player->transform()->SetParent(nullptr, true);
        player->SetPlayerInputAvailable(true);
        player->SetRBFreeze(false);
        if (auto* cutter = player->GetComponent<GrassCutter>()) {
            cutter->SetCanCut(true);
        }
    }
}

} // namespace meadow
