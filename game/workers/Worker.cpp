/*
 * Gives workers their shared movement, speed upgrades and animation, and leaves the decisions to
 * MainLogic, which derived classes override. Init prepares the parts and then starts that routine.
 * Routines and Update meet in _isMove: SetTargetPosition raises it and sends the agent off, Update
 * clears it on arrival, and the routine waiting on it goes on. Update also eases the walking blend
 * and the arms' layer weight towards their wanted values every frame.
 */
#include "game/workers/Worker.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavAgent.h"
#include "game/characters/CharacterAnimation.h"
#include "game/resources/BackStacker.h"
#include "game/upgrades/UpgradeData.h"
#include "game/upgrades/UpgradeDataContainer.h"
#include "game/upgrades/UpgradeUpdater.h"

#include <algorithm>
#include <cmath>

namespace meadow {

MEADOW_COMPONENT(Worker);

void Worker::Fields(FieldVisitor& f) {
    f("_workerGroupType", _workerGroupType);
    f("_backStacker", _backStacker);
    f("_agent", _agent);
    f("_movementSpeed", _movementSpeed, Range(0.0, 10000.0));
    f("_armsChangeSpeed", _armsChangeSpeed, Range(0.0, 1000.0));
}

void Worker::SetParts(WorkerGroupType groupType, BackStacker* backStacker, NavAgent* agent) {
    _workerGroupType = groupType;
    _backStacker = backStacker;
    _agent = agent;
}

// Call once per worker: each call adds a handler and starts MainLogic again. The agent is looked
// up before UpdateSpeed, which could not set its speed otherwise, and the logic starts last, when
// speed and animation are ready.
void Worker::Init(UpgradeUpdater* upgradeUpdater, UpgradeDataContainer* upgradeDataContainer) {
    _upgradeDataContainer = upgradeDataContainer;
    if (!_agent) {
        _agent = GetComponent<NavAgent>();
    }
    if (upgradeUpdater) {
        // The updater is a plain object of the composition root: the handler ends with this worker.
        upgradeUpdater->OnUpgrade.Add(this, [this] { UpdateSpeed(); });
    }
    UpdateSpeed();
    _characterAnimation = gameObject()->AddComponent<CharacterAnimation>();
    _characterAnimation->Init(GetComponentInChildren<Animator>(true));
    StartLogic();
}

void Worker::UpdateSpeed() {
    // Every group other than FirstIsland uses the second island's upgrade.
    const UpgradeTypes type = _workerGroupType == WorkerGroupType::FirstIsland ? UpgradeTypes::FirstIslandWorkerSpeed
                                                                               : UpgradeTypes::SecondIslandWorkerSpeed;
    // Without upgrade data _movementSpeed keeps the value it had from the scene.
    if (UpgradeData* data = _upgradeDataContainer ? _upgradeDataContainer->GetDataByType(type) : nullptr) {
        _movementSpeed = static_cast<float>(data->CurrentValue);
    }
    if (_agent) {
        // The stored speed is scaled by the fixed time step: with a step of 0.02, a value of 200
        // gives the agent 4.
        _agent->SetSpeed(_movementSpeed * Time::fixedDeltaTime());
    }
}

void Worker::StartLogic() {
    // Update does nothing until this is set, so a walk begun by the routine would not be ended on
    // arrival.
    _isWorkerActive = true;
    StartRoutine(MainLogic());
}

Routine Worker::MainLogic() {
    co_await NextFrame{};
}

// Squared distance on the ground plane, to be compared with squared limits: offsets of 3 in x and
// 4 in z give 25, whatever the heights.
float Worker::GetSqrDistance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

void Worker::SetTargetPosition(const Vector3& newTarget) {
    _targetPosition = newTarget;
    // Raised before the agent is asked, so that StopMoving below can clear it again when there is
    // no path; in the other order a failed walk would leave its routine waiting.
    _isMove = true;
    // A point the mesh has nothing near ends the walk at once: the logic decides again.
    if (!_agent || !_agent->SetDestination(newTarget)) {
        StopMoving();
    }
}

void Worker::StopMoving() {
    _isMove = false;
    if (_agent && _agent->hasDestination()) {
        _agent->ResetPath();
    }
}

void Worker::Update() {
    if (!_isWorkerActive) {
        return;
    }
    if (_isMove) {
        // Measured to the requested point, while the second test asks the agent, whose path may
        // end elsewhere. Either one ends the walk.
        const bool near = GetSqrDistance(_targetPosition, transform()->position()) <= ARRIVE_SQR_DISTANCE;
        // A target off the mesh (inside a feeder's footprint) is reached where the mesh ends nearest.
        const bool atMeshEnd = _agent && !_agent->pathPending() && _agent->HasArrived();
        if (near || atMeshEnd) {
            StopMoving();
        }
    }
    // The clamp to 1 keeps a long frame from carrying the blend past its goal. With a step of 0.25
    // and a goal of 1, the value goes 0, 0.25, 0.4375.
    const float step = std::clamp(DIRECTION_SMOOTHING * Time::deltaTime(), 0.f, 1.f);
    float wanted = 0.f;
    // A speed of 0 would divide by zero below, so the goal stays 0. Otherwise it is the share of
    // full speed: moving at 2 with a speed of 4 gives 0.5.
    if (_agent && _agent->speed() > 0.f) {
        const Vector3 v = _agent->velocity();
        wanted = std::clamp(std::sqrt(v.x * v.x + v.z * v.z) / _agent->speed(), 0.f, 1.f);
    }
    _oldSpeed += (wanted - _oldSpeed) * step;
    if (_characterAnimation) {
        _characterAnimation->SetSpeedBlendTreeValue(_oldSpeed);
        const float weight = _characterAnimation->GetSawingLayerWeight();
        const float t = std::clamp(_armsChangeSpeed * Time::deltaTime(), 0.f, 1.f);
        _characterAnimation->SetSawingLayerWeight(weight + (WantedArmsWeight() - weight) * t);
    }
}

// The arms are raised while cutting and also while anything is carried, so they stay up on the way
// to the delivery.
float Worker::WantedArmsWeight() const {
    return _isCutting || (_backStacker && _backStacker->GetWeightBackpack() > 0) ? 1.f : 0.f;
}

Routine Worker::MoveRoutine(Vector3 targetPosition) {
    const Vector3 position = transform()->position();
    // This distance includes height, unlike the arrival test in Update. Already being there still
    // costs one frame, so a loop that calls this yields.
    if (glm::length(position - targetPosition) < 1e-5f) {
        co_await NextFrame{};
        co_return;
    }
    const Vector3 forward(targetPosition.x - position.x, 0.f, targetPosition.z - position.z);
    // A target straight above or below leaves no horizontal direction, and normalizing a zero
    // vector would give an invalid rotation.
    if (forward.x * forward.x + forward.z * forward.z > 1e-8f) {
        transform()->SetRotation(LookRotation(glm::normalize(forward)));
    }
    SetTargetPosition(targetPosition);
    co_await WaitWhile{[this] { return _isMove; }};
}

// Walks to a position but watches an object, which may stand elsewhere. Unlike MoveRoutine it does
// not turn the worker first.
Routine Worker::MoveToNodeRoutine(Ref<GameObject> target, Vector3 targetPosition) {
    if (!target.IsValid() || !target->activeInHierarchy()) {
        co_await NextFrame{};
        co_return;
    }
    SetTargetPosition(targetPosition);
    // The Ref is captured by value and asked each time, so a target destroyed or hidden on the way
    // ends the wait.
    auto walking = [this, target] { return _isMove && target.IsValid() && target->activeInHierarchy(); };
    co_await WaitWhile{walking};
    // Still moving here means that the target was lost, not reached, so the agent's path has to be
    // dropped.
    if (_isMove) {
        StopMoving();
    }
}

} // namespace meadow
