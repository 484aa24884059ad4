#pragma once

#include "game/construction/BuilderType.h"

#include <vector>

namespace meadow {

class Builder;
class WorkersFactory;

// Spawns a worker for every worker zone built: a purchase, or the rebuild of a saved purchase at
// load, so a bought worker appears again exactly once per load. Owned by the composition root.
class WorkerController {
public:
    // The subscriptions end with the factory: a zone built after it is gone spawns nobody.
    void Init(WorkersFactory* workersFactory, const std::vector<Builder*>& builders);
    static void SpawnWorker(WorkersFactory& workersFactory, BuilderType builderType);
    void SpawnWorker(BuilderType builderType);

private:
    WorkersFactory* _workersFactory = nullptr;
};

} // namespace meadow
