/*
 * Connects finished building zones to worker spawning. Init subscribes the factory to the zones'
 * build events, and the static SpawnWorker maps a zone's type to one of four spawn calls. The
 * member overload reaches the same switch through the factory Init kept, and does nothing while
 * there is none.
 */
#include "game/workers/WorkerController.h"

#include "game/construction/Builder.h"
#include "game/workers/WorkersFactory.h"

namespace meadow {

void WorkerController::Init(WorkersFactory* workersFactory, const std::vector<Builder*>& builders) {
    _workersFactory = workersFactory;
    if (!workersFactory) {
        return;
    }
    for (Builder* builder : builders) {
        builder->OnBuilt.Add(workersFactory,
                             [workersFactory](BuilderType type) { SpawnWorker(*workersFactory, type); });
    }
}

void WorkerController::SpawnWorker(BuilderType builderType) {
    if (_workersFactory) {
        SpawnWorker(*_workersFactory, builderType);
    }
}

void WorkerController::SpawnWorker(WorkersFactory& workersFactory, BuilderType builderType) {
    switch (builderType) {
    case BuilderType::GrassWorker:
        workersFactory.SpawnGrassWorker();
        break;
    case BuilderType::MilkWorker:
        workersFactory.SpawnMilkWorker();
        break;
    case BuilderType::RyeWorker:
        workersFactory.SpawnRyeWorker();
        break;
    case BuilderType::EggsWorker:
        workersFactory.SpawnEggsWorker();
        break;
    // Init subscribes to every zone it is given, so types without a worker end here and spawn
    // nobody.
    default:
        break;
    }
}

} // namespace meadow
