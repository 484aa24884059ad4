#pragma once

#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"

#include <vector>

namespace meadow {

class Builder;
class Field;
class GrassWorker;
class MilkWorker;
class Stacker;
class Startup;
class UpgradeDataContainer;
class UpgradeUpdater;
class Worker;

// Makes the bought workers from their templates at their spawn points and wires each to its
// field and feeders or to its stack and delivery point. One per scene.
class WorkersFactory : public Behaviour {
public:
    // Sorts the zones into the cow stalls and the chicken stalls, in array order.
    void Init(Startup* startup, const std::vector<Builder*>& builders, UpgradeUpdater* upgradeUpdater,
              UpgradeDataContainer* upgradeDataContainer);

    GrassWorker* SpawnGrassWorker();
    GrassWorker* SpawnRyeWorker();
    MilkWorker* SpawnMilkWorker();
    MilkWorker* SpawnEggsWorker();

    // State for the inspector and tests: every worker made, in order.
    const std::vector<Worker*>& workers() const { return _workers; }
    const std::vector<Builder*>& cowBuilders() const { return _cowBuilders; }
    const std::vector<Builder*>& chickenBuilders() const { return _chickenBuilders; }

    void Fields(FieldVisitor& f) override;

private:
    GameObject* Create(const Template& original, Transform* spawnPoint);
    GrassWorker* SpawnHarvester(const Template& original, Transform* spawnPoint, Transform* entrance, Field* field,
                                const std::vector<Builder*>& builders);
    MilkWorker* SpawnCarrier(const Template& original, Transform* spawnPoint, Stacker* stacker, Transform* waitPoint,
                             Transform* deliveryPoint, const std::vector<Transform*>& circlePoints);
    void Finish(Worker* worker);

    Template _grassWorkerTemplate;
    Template _ryeWorkerTemplate;
    Template _milkWorkerTemplate;
    Template _eggsWorkerTemplate;
    Transform* _grassWorkerSpawnPoint = nullptr;
    Transform* _entranceToGrassField = nullptr;
    Field* _grassField = nullptr;
    Transform* _ryeWorkerSpawnPoint = nullptr;
    Transform* _entranceToRyeField = nullptr;
    Field* _ryeField = nullptr;
    Transform* _milkWorkerSpawnPoint = nullptr;
    Transform* _milkWaitPoint = nullptr;
    Transform* _blenderPoint = nullptr;
    std::vector<Transform*> _circlePoints;
    Stacker* _milkStacker = nullptr;
    Transform* _eggsWorkerSpawnPoint = nullptr;
    Transform* _eggsWaitPoint = nullptr;
    Transform* _cakePoint = nullptr;
    std::vector<Transform*> _eggsCirclePoints;
    Stacker* _eggsStacker = nullptr;

    std::vector<Builder*> _cowBuilders;
    std::vector<Builder*> _chickenBuilders;
    Startup* _startup = nullptr;
    UpgradeUpdater* _upgradeUpdater = nullptr;
    UpgradeDataContainer* _upgradeDataContainer = nullptr;
    std::vector<Worker*> _workers;
};

} // namespace meadow
