/*
 * Instantiates worker templates and wires the copies to scene objects received through Fields.
 * Init has to run before the first spawn, because it supplies the stall lists, the startup object
 * and the upgrade objects that are handed on to the workers. Each public spawn method picks one
 * set of references and passes it to SpawnHarvester or SpawnCarrier. Both run the same sequence:
 * create the copy, check its component, set up its stack, give it its route, then start it through
 * Finish.
 */
#include "game/workers/WorkersFactory.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "game/construction/Builder.h"
#include "game/core/Startup.h"
#include "game/fields/Field.h"
#include "game/resources/BackStacker.h"
#include "game/resources/Stacker.h"
#include "game/workers/GrassWorker.h"
#include "game/workers/MilkWorker.h"

namespace meadow {

MEADOW_COMPONENT(WorkersFactory);

// Covers only the references a scene supplies. The stall lists, the workers made and the pointers
// from Init are run-time state and stay out.
void WorkersFactory::Fields(FieldVisitor& f) {
    f("_grassWorkerTemplate", _grassWorkerTemplate);
    f("_ryeWorkerTemplate", _ryeWorkerTemplate);
    f("_milkWorkerTemplate", _milkWorkerTemplate);
    f("_eggsWorkerTemplate", _eggsWorkerTemplate);
    f("_grassWorkerSpawnPoint", _grassWorkerSpawnPoint);
    f("_entranceToGrassField", _entranceToGrassField);
    f("_grassField", _grassField);
    f("_ryeWorkerSpawnPoint", _ryeWorkerSpawnPoint);
    f("_entranceToRyeField", _entranceToRyeField);
    f("_ryeField", _ryeField);
    f("_milkWorkerSpawnPoint", _milkWorkerSpawnPoint);
    f("_milkWaitPoint", _milkWaitPoint);
    f("_blenderPoint", _blenderPoint);
    f("_circlePoints", _circlePoints);
    f("_milkStacker", _milkStacker);
    f("_eggsWorkerSpawnPoint", _eggsWorkerSpawnPoint);
    f("_eggsWaitPoint", _eggsWaitPoint);
    f("_cakePoint", _cakePoint);
    f("_eggsCirclePoints", _eggsCirclePoints);
    f("_eggsStacker", _eggsStacker);
}

void WorkersFactory::Init(Startup* startup, const std::vector<Builder*>& builders, UpgradeUpdater* upgradeUpdater,
                          UpgradeDataContainer* upgradeDataContainer) {
    _startup = startup;
    _upgradeUpdater = upgradeUpdater;
    _upgradeDataContainer = upgradeDataContainer;
    // Emptied first so that a repeated Init replaces the stalls instead of listing them twice.
    // Workers already made stay in _workers.
    _cowBuilders.clear();
    _chickenBuilders.clear();
    _cowBuilders.reserve(3);
    _chickenBuilders.reserve(3);
    // The number in a stall's type does not sort it: zones given as BarnCow_2, BarnChicken_1,
    // BarnCow_1 leave BarnCow_2 before BarnCow_1 in the cow list.
    for (Builder* builder : builders) {
        switch (builder->GetBuilderType()) {
        case BuilderType::BarnCow_1:
        case BuilderType::BarnCow_2:
        case BuilderType::BarnCow_3:
            _cowBuilders.push_back(builder);
            break;
        case BuilderType::BarnChicken_1:
        case BuilderType::BarnChicken_2:
        case BuilderType::BarnChicken_3:
            _chickenBuilders.push_back(builder);
            break;
        default:
            break;
        }
    }
}

GameObject* WorkersFactory::Create(const Template& original, Transform* spawnPoint) {
    if (!original) {
        Log::Error("WorkersFactory " + gameObject()->name() + ": a worker template is missing");
        return nullptr;
    }
    // A missing spawn point is not an error: the worker then appears where the factory stands.
    // Only the point's position is used, not its rotation.
    const Vector3 at = spawnPoint ? spawnPoint->position() : transform()->position();
    // Made in the factory's scene, wherever the caller's frame is.
    return Instantiate(original, at, Quaternion(1.f, 0.f, 0.f, 0.f));
}

// Must be the last step of a spawn: Worker::Init starts the worker's logic, which needs its route
// and stack in place by then.
void WorkersFactory::Finish(Worker* worker) {
    _workers.push_back(worker);
    worker->Init(_upgradeUpdater, _upgradeDataContainer);
}

GrassWorker* WorkersFactory::SpawnHarvester(const Template& original, Transform* spawnPoint, Transform* entrance,
                                            Field* field, const std::vector<Builder*>& builders) {
    GameObject* go = Create(original, spawnPoint);
    GrassWorker* worker = go ? go->GetComponent<GrassWorker>() : nullptr;
    // Two failures meet here. If Create returned null it has already logged the reason; if the
    // copy lacks the component, it is reported and destroyed so that no idle object stays in the
    // scene. Either way the caller gets null and _workers is unchanged.
    if (!worker) {
        if (go) {
            Log::Error("WorkersFactory: template " + go->name() + " has no GrassWorker");
            Destroy(go);
        }
        return nullptr;
    }
    // A worker without a back stack, or a factory without a startup object, skips this step and
    // the spawn still goes on.
    if (_startup && worker->backStacker()) {
        _startup->InitBackStacker(worker->backStacker());
    }
    worker->InitGrassWorker(entrance, field, builders);
    Finish(worker);
    return worker;
}

// Keeps to the same order and failure rules as SpawnHarvester; only the component looked for and
// the route handed over differ.
MilkWorker* WorkersFactory::SpawnCarrier(const Template& original, Transform* spawnPoint, Stacker* stacker,
                                         Transform* waitPoint, Transform* deliveryPoint,
                                         const std::vector<Transform*>& circlePoints) {
    GameObject* go = Create(original, spawnPoint);
    MilkWorker* worker = go ? go->GetComponent<MilkWorker>() : nullptr;
    if (!worker) {
        if (go) {
            Log::Error("WorkersFactory: template " + go->name() + " has no MilkWorker");
            Destroy(go);
        }
        return nullptr;
    }
    if (_startup && worker->backStacker()) {
        _startup->InitBackStacker(worker->backStacker());
    }
    worker->InitMilkWorker(stacker, waitPoint, deliveryPoint, circlePoints);
    Finish(worker);
    return worker;
}

GrassWorker* WorkersFactory::SpawnGrassWorker() {
    return SpawnHarvester(_grassWorkerTemplate, _grassWorkerSpawnPoint, _entranceToGrassField, _grassField,
                          _cowBuilders);
}

// Rye harvesters are given the chicken stalls, where grass harvesters get the cow stalls.
GrassWorker* WorkersFactory::SpawnRyeWorker() {
    return SpawnHarvester(_ryeWorkerTemplate, _ryeWorkerSpawnPoint, _entranceToRyeField, _ryeField, _chickenBuilders);
}

MilkWorker* WorkersFactory::SpawnMilkWorker() {
    return SpawnCarrier(_milkWorkerTemplate, _milkWorkerSpawnPoint, _milkStacker, _milkWaitPoint, _blenderPoint,
                        _circlePoints);
}

// Eggs are carried by the same MilkWorker class; the template, stack and points passed in make the
// difference.
MilkWorker* WorkersFactory::SpawnEggsWorker() {
    return SpawnCarrier(_eggsWorkerTemplate, _eggsWorkerSpawnPoint, _eggsStacker, _eggsWaitPoint, _cakePoint,
                        _eggsCirclePoints);
}

} // namespace meadow
