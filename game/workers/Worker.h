#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "game/workers/WorkerGroupType.h"

namespace meadow {

class BackStacker;
class CharacterAnimation;
class NavAgent;
class UpgradeDataContainer;
class UpgradeUpdater;

// A bought helper that walks on its island's navigation surface and loads and unloads only by
// standing in range of stacks and collectors. The island's worker-speed upgrade sets its speed
// (m/s = upgrade value x physics step, the player's unit), its carried stack's kind the capacity.
// Derived workers write their behaviour as MainLogic, chaining MoveRoutine walks.
class Worker : public Behaviour {
public:
    // Within this squared horizontal distance of its target a worker has arrived.
    static constexpr float ARRIVE_SQR_DISTANCE = 1.f;
    static constexpr float DIRECTION_SMOOTHING = 20.f;

    // Reads its speed now and after every upgrade, adds its animation wrapper and starts its logic.
    void Init(UpgradeUpdater* upgradeUpdater, UpgradeDataContainer* upgradeDataContainer);
    void UpdateSpeed();
    void SetTargetPosition(const Vector3& newTarget);
    // Ends the walk where the worker stands.
    void StopMoving();
    static float GetSqrDistance(const Vector3& a, const Vector3& b);

    // For scenes built in code; files set them through Fields.
    void SetParts(WorkerGroupType groupType, BackStacker* backStacker, NavAgent* agent);

    // State for the inspector and tests.
    WorkerGroupType workerGroupType() const { return _workerGroupType; }
    BackStacker* backStacker() const { return _backStacker; }
    NavAgent* agent() const { return _agent; }
    float movementSpeed() const { return _movementSpeed; }
    bool isMove() const { return _isMove; }
    bool isWorkerActive() const { return _isWorkerActive; }
    const Vector3& targetPosition() const { return _targetPosition; }
    CharacterAnimation* characterAnimation() const { return _characterAnimation; }

    void Fields(FieldVisitor& f) override;
    void Update() override;

protected:
    void StartLogic();
    virtual Routine MainLogic();
    // Walks to the point and ends on arrival (or where the mesh ends nearest to it).
    Routine MoveRoutine(Vector3 targetPosition);
    // As MoveRoutine, but gives up as soon as the node's object is destroyed or deactivated.
    Routine MoveToNodeRoutine(Ref<GameObject> target, Vector3 targetPosition);
    // The arms' layer weight the pose asks for this frame (carrying or cutting); 0 for none.
    virtual float WantedArmsWeight() const;

    WorkerGroupType _workerGroupType = WorkerGroupType::FirstIsland;
    BackStacker* _backStacker = nullptr;
    NavAgent* _agent = nullptr;
    float _movementSpeed = 250.f;
    CharacterAnimation* _characterAnimation = nullptr;
    UpgradeDataContainer* _upgradeDataContainer = nullptr;
    Vector3 _targetPosition{0.f};
    float _oldSpeed = 0.f;
    bool _isMove = false;
    bool _isWorkerActive = false;
    bool _isCutting = false;
    float _armsChangeSpeed = 10.f;
};

} // namespace meadow
