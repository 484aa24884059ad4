#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace meadow {

class Camera;
class CharacterAnimation;
class CharacterMovement;
class Collider;
class FloatingJoystick;
class HandsIK;
class Material;
class RigidBody;
class UIController;
class UpgradeDataContainer;
class UpgradeUpdater;

// The player's figure: steered by the floating joystick relative to the camera's heading, moved
// without inertia by its rigid body, slowed briefly after each cut, and feeding the crop material
// with where the saw pushes the grass.
class PlayerController : public Behaviour {
public:
    static constexpr const char* PLAYER_POS_ARG = "_PlayerPosition";
    static constexpr const char* GRASS_PUSH_FORCE = "_PushForce";
    static constexpr float DIRECTION_LERP_SPEED = 20.f;
    static constexpr float CUT_POINT_LERP_SPEED = 20.f;
    static constexpr float GRASS_PUSH_LERP_SPEED = 10.f;
    static constexpr float GRASS_PUSH_CUTTING = 35.f;
    static constexpr float GRASS_PUSH_IDLE = 10.f;
    // A step that covers at least this share of the way asked for counts as unhindered: the walk
    // animation plays at the stick's speed; below it, at the speed the body really made.
    static constexpr float FREE_STEP_SHARE = 0.9f;

    void Init(FloatingJoystick* joystick, Camera* camera, UIController* uIController, UpgradeUpdater* upgradeUpdater,
              UpgradeDataContainer* upgradeDataContainer);

    void SetActiveCutting(bool value);
    void SetWorking();
    void SetPlayerInputAvailable(bool value);
    void SetRBFreeze(bool value);
    void UpdateSpeed();

    bool IsMoving() const { return _isMoving; }
    bool IsCanCut() const { return _isCanMove; }
    CharacterAnimation* GetAnimator() const { return _playerAnimation; }
    CharacterMovement* GetMovement() const { return _playerMovement; }
    Transform* GetCutPoint() const { return _cutPoint; }
    Vector3 GetCutPositionV3() const { return _cutPositionV3; }
    Vector2 GetCutPositionV2() const { return _cutPositionV2; }
    Vector2 GetPlayerPositionV2() const;

    // State for the inspector and tests.
    float movementSpeed() const { return _movementSpeed; }
    float defaultMovementSpeed() const { return _defaultMovementSpeed; }
    bool isWork() const { return _isWork; }
    bool isCutting() const { return _isCutting; }
    float workingSpeedReduceTimer() const { return _workingSpeedReduceTimer; }
    const Vector3& oldDirection() const { return _oldDirection; }
    const Vector3& smoothCutpoint() const { return _smoothCutpoint; }
    float smoothGrassPush() const { return _smoothGrassPush; }
    float speedReducingTime() const { return _speedReducingTime; }
    float workSpeedReduce() const { return _workSpeedReduce; }

    void Fields(FieldVisitor& f) override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

private:
    void AnimateStepSpeed();
    void StartWork();
    void StopWorking();
    RigidBody* Body();
    Collider* BodyCollider();

    HandsIK* _ik = nullptr;
    Material* _material = nullptr;
    Transform* _cutPoint = nullptr;
    GameObject* _saw = nullptr;
    float _movementSpeed = 300.f;
    float _workSpeedReduce = 0.5f;
    float _speedReducingTime = 0.5f;
    float _sawingHandsChangeSpeed = 10.f;

    UpgradeDataContainer* _upgradeDataContainer = nullptr;
    UIController* _uIController = nullptr;
    CharacterMovement* _playerMovement = nullptr;
    CharacterAnimation* _playerAnimation = nullptr;
    FloatingJoystick* _joystick = nullptr;
    Camera* _camera = nullptr;
    RigidBody* _rb = nullptr;
    Collider* _collider = nullptr;

    Vector3 _cutPositionV3{0.f};
    Vector2 _cutPositionV2{0.f};
    Vector3 _oldDirection{0.f};
    // Where the body was at the start of the frame's last physics step, and the speed that step
    // asked for (units a second); read after the simulation to animate the speed really made.
    Vector3 _stepStart{0.f};
    float _stepWantedSpeed = 0.f;
    bool _stepTaken = false;
    Vector3 _smoothCutpoint{0.f};
    float _defaultMovementSpeed = 300.f;
    float _smoothGrassPush = 0.f;
    float _workingSpeedReduceTimer = 0.f;
    bool _isCutting = false;
    bool _isWork = false;
    bool _isCanMove = true;
    bool _isMoving = false;
};

} // namespace meadow
