/*
 * Steers the player in FixedUpdate and derives the visuals from the result in Update and
 * LateUpdate. A physics step smooths the camera-relative stick direction, hands it to
 * CharacterMovement as an impulse and notes the start position and the speed asked for. Update
 * then compares that with the distance covered to set the walk animation, and also runs the timer
 * that ends the working slowdown. LateUpdate eases the sawing weight and the grass values towards
 * targets chosen by _isCutting. Until Init has added the movement component, physics steps do
 * nothing.
 */
#include "game/player/PlayerController.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/FloatingJoystick.h"
#include "game/characters/CharacterAnimation.h"
#include "game/characters/HandsIK.h"
#include "game/player/CharacterMovement.h"
#include "game/upgrades/UpgradeData.h"
#include "game/upgrades/UpgradeDataContainer.h"
#include "game/upgrades/UpgradeUpdater.h"

#include <cmath>

namespace meadow {

MEADOW_COMPONENT(PlayerController);

void PlayerController::Fields(FieldVisitor& f) {
    f("_ik", _ik);
    f("_material", _material);
    f("_cutPoint", _cutPoint);
    f("_saw", _saw);
    f("_movementSpeed", _movementSpeed, Range(0.0, 10000.0));
    f("_workSpeedReduce", _workSpeedReduce, Range(0.0, 1.0));
    f("_speedReducingTime", _speedReducingTime, Range(0.0, 60.0));
    f("_sawingHandsChangeSpeed", _sawingHandsChangeSpeed, Range(0.0, 1000.0));
}

void PlayerController::Init(FloatingJoystick* joystick, Camera* camera, UIController* uIController,
                            UpgradeUpdater* upgradeUpdater, UpgradeDataContainer* upgradeDataContainer) {
    _upgradeDataContainer = upgradeDataContainer;
    _uIController = uIController;
    if (upgradeUpdater) {
        // The updater is a plain object of the composition root: the handler ends with this component.
        upgradeUpdater->OnUpgrade.Add(this, [this] { UpdateSpeed(); });
    }
    // Needs _upgradeDataContainer, stored above, to start at the upgraded speed and not the
    // default one.
    UpdateSpeed();
    // Starting on the target keeps the grass push from sliding in from the world origin during the
    // first frames.
    _smoothCutpoint = _cutPoint ? _cutPoint->position() : transform()->position();
    _smoothGrassPush = GRASS_PUSH_CUTTING;
    Animator* animator = GetComponentInChildren<Animator>(true);
    _rb = GetComponent<RigidBody>();
    _camera = camera;
    _joystick = joystick;
    _playerMovement = gameObject()->AddComponent<CharacterMovement>();
    _playerMovement->Init(_rb);
    _playerAnimation = gameObject()->AddComponent<CharacterAnimation>();
    _playerAnimation->Init(animator);
}

// An upgrade bought while slowed keeps the slowdown: a value of 400 with a reduction of 0.5 gives
// 200 now, and StopWorking later restores 400. Without upgrade data both speeds stay as they are.
void PlayerController::UpdateSpeed() {
    UpgradeData* data =
        _upgradeDataContainer ? _upgradeDataContainer->GetDataByType(UpgradeTypes::PlayerSpeed) : nullptr;
    if (!data) {
        return;
    }
    const float value = static_cast<float>(data->CurrentValue);
    _defaultMovementSpeed = value;
    _movementSpeed = _isWork ? value * _workSpeedReduce : value;
}

void PlayerController::SetActiveCutting(bool value) {
    _isCutting = value;
    if (_saw) {
        _saw->SetActive(value);
    }
    if (_ik) {
        _ik->SetEnabled(value);
    }
}

// Further calls while slowed do not restart the timer. With 0.5 s, cuts at 0 and 0.3 s still end
// the slowdown at about 0.5 s, and the next cut begins a new one.
void PlayerController::SetWorking() {
    if (!_isCanMove || _isWork) {
        return;
    }
    StartWork();
}

void PlayerController::StartWork() {
    _workingSpeedReduceTimer = 0.f;
    _isWork = true;
    _movementSpeed = _defaultMovementSpeed * _workSpeedReduce;
}

void PlayerController::StopWorking() {
    _workingSpeedReduceTimer = 0.f;
    _isWork = false;
    _movementSpeed = _defaultMovementSpeed;
}

// Looks the body up on demand, so input and freezing can be set before Init has run.
RigidBody* PlayerController::Body() {
    if (!_rb) {
        _rb = GetComponent<RigidBody>();
    }
    return _rb;
}

Collider* PlayerController::BodyCollider() {
    if (!_collider) {
        // The capsule is the body; other colliders on the object (sensors) stay as they are.
        _collider = GetComponent<CapsuleCollider>();
        if (!_collider) {
            _collider = GetComponent<Collider>();
        }
    }
    return _collider;
}

// The flag also gates SetWorking, the slowdown timer and IsCanCut. With false the body becomes
// kinematic and its collider a trigger, so a sequence can move the figure by its transform without
// collisions blocking it.
void PlayerController::SetPlayerInputAvailable(bool value) {
    _isCanMove = value;
    if (Collider* c = BodyCollider()) {
        c->SetIsTrigger(!value);
    }
    if (RigidBody* rb = Body()) {
        rb->SetIsKinematic(!value);
    }
}

void PlayerController::SetRBFreeze(bool value) {
    if (RigidBody* rb = Body()) {
        // Releasing goes back to frozen rotation, not to no constraints: collisions must not
        // topple the figure, whose heading is set through its node.
        rb->SetConstraints(value ? RigidBodyConstraints::FreezeAll : RigidBodyConstraints::FreezeRotation);
    }
}

Vector2 PlayerController::GetPlayerPositionV2() const {
    const Vector3 p = transform()->position();
    return {p.x, p.z};
}

void PlayerController::FixedUpdate() {
    if (!_isCanMove || !_playerMovement) {
        return;
    }
    const float step = Time::fixedDeltaTime();
    const Vector3 input = _joystick ? Vector3(_joystick->Horizontal(), 0.f, _joystick->Vertical()) : Vec3::zero;
    _isMoving = input != Vec3::zero;
    // Only the heading of the camera counts: its pitch must not tilt or shorten the walk.
    const float yaw = _camera ? _camera->transform()->eulerAngles().y : 0.f;
    const Vector3 dir = AngleAxis(yaw, Vec3::up) * input;
    // At a 0.02 s step the factor is 0.4: from rest, a full stick gives 0.4, 0.64, then 0.784. On
    // release the direction fades the same way, so the figure glides briefly to a stop.
    _oldDirection = Lerp(_oldDirection, dir, DIRECTION_LERP_SPEED * step);
    if (SqrMagnitude(_oldDirection) >= 1e-10f) {
        // After release dir is zero; the eased blend then just shortens the node's forward vector,
        // which leaves the heading unchanged.
        _playerMovement->Rotation(dir, true);
        // Speed 300 at full stick and a 0.02 s step gives 300 x 0.02 = 6 units a second. The pace
        // therefore scales with the physics step length.
        _playerMovement->Move(_oldDirection * _movementSpeed * step);
    }
    // The impulse above is applied by the simulation after this reset, so the body moves at
    // exactly the wanted velocity during the step.
    _playerMovement->ResetVelosity();
    _stepStart = transform()->position();
    _stepWantedSpeed = Magnitude(_oldDirection) * _movementSpeed * step;
    _stepTaken = true;
}

// Frames without a physics step leave the animation value alone, as there is no new movement to
// measure.
void PlayerController::AnimateStepSpeed() {
    if (!_stepTaken || !_playerAnimation) {
        return;
    }
    _stepTaken = false;
    const float stick = Magnitude(_oldDirection);
    // Pushing against a wall the body stands still: so does the walk cycle.
    float share = 1.f;
    // Keeps the division below away from zero when almost no speed was asked for.
    if (_stepWantedSpeed > 1e-4f) {
        const Vector3 moved = transform()->position() - _stepStart;
        // Height is left out, so falling does not count as walking. Asked for 6 units a second, a
        // body that covers 0.06 in 0.02 s made 3, a share of 0.5; covering 0.11 makes 5.5, a share
        // of about 0.92 that counts as full.
        const float made = std::sqrt(moved.x * moved.x + moved.z * moved.z) / Time::fixedDeltaTime();
        share = Mathf::Clamp(made / _stepWantedSpeed, 0.f, 1.f);
        if (share >= FREE_STEP_SHARE) {
            share = 1.f;
        }
    }
    _playerAnimation->SetSpeedBlendTreeValue(stick * share);
}

void PlayerController::Update() {
    AnimateStepSpeed();
    if (_cutPoint) {
        // Cached once a frame, so the cut position getters return the place from the latest
        // Update, and zero before the first one.
        _cutPositionV3 = _cutPoint->position();
        _cutPositionV2 = {_cutPositionV3.x, _cutPositionV3.z};
    }
    if (_isCanMove && _isWork) {
        _workingSpeedReduceTimer += Time::deltaTime();
        if (_speedReducingTime <= _workingSpeedReduceTimer) {
            StopWorking();
        }
    }
}

void PlayerController::LateUpdate() {
    const float dt = Time::deltaTime();
    if (_playerAnimation) {
        const float w =
            Mathf::Lerp(_playerAnimation->GetSawingLayerWeight(), _isCutting ? 1.f : 0.f, _sawingHandsChangeSpeed * dt);
        _playerAnimation->SetSawingLayerWeight(w);
    }
    // When cutting stops the target jumps from the saw to the player; the smoothing below carries
    // the push point across.
    const Vector3 target = _isCutting && _cutPoint ? _cutPoint->position() : transform()->position();
    _smoothCutpoint = Lerp(_smoothCutpoint, target, CUT_POINT_LERP_SPEED * dt);
    // At 0.02 s a frame a fifth of the gap closes each time: from 35 towards 10 the force goes to
    // 30, then 26.
    _smoothGrassPush =
        Mathf::Lerp(_smoothGrassPush, _isCutting ? GRASS_PUSH_CUTTING : GRASS_PUSH_IDLE, GRASS_PUSH_LERP_SPEED * dt);
    if (_material) {
        _material->SetVector(PLAYER_POS_ARG, Vector4(_smoothCutpoint, 0.f));
        _material->SetFloat(GRASS_PUSH_FORCE, _smoothGrassPush);
    }
}

} // namespace meadow
