#pragma once

#include "engine/core/Object.h"
#include "game/fields/ICuttingWorker.h"
#include "game/workers/Worker.h"

#include <vector>

namespace meadow {

class Builder;
class Field;
class GrassCutter;
class HandsIK;
class ResourceCollector;

// A harvesting worker: walks into its field, cuts until its carried stack is full, walks out and
// feeds the feeders of the built stalls that have room, and goes back only with an empty stack.
class GrassWorker : public Worker, public ICuttingWorker {
public:
    static constexpr float SEARCH_GRASS_DELAY = 0.1f;
    // How long a worker waits before it looks again when its field has no standing plant.
    static constexpr float NO_GRASS_DELAY = 0.5f;
    // Walks that end close to a plant still standing before it is left as out of reach.
    static constexpr int TRIES_FROM_CLOSE_BY = 3;

    // Takes the first collector of each zone's building (inactive ones included), in zone order.
    void InitGrassWorker(Transform* entranceToField, Field* grassField, const std::vector<Builder*>& builders);
    void SetActiveCutting(bool value) override;
    // A built zone whose feeder has a free place.
    bool CheckHaveVacantCollector() const;
    // Index into the feeders of the one to walk to, -1 when none has room: of those whose free
    // places hold the whole load the one served longest ago (the later of equals), else the first
    // with any room. Feeders that empty at once would otherwise draw every load to the last one.
    int GetFreeCowCollectorIndex() const;
    // The same rule over free places (0 or less: no room, or not a target), a carried weight and
    // when each was last served (a rising count; missing or -1: never).
    static int ChooseFeeder(const std::vector<int>& freePlaces, int weight, const std::vector<int>& lastServed = {});
    // That feeder's world position with y = 0.
    Vector3 GetFreeCowCollector() const;

    // For scenes built in code; files set them through Fields.
    void SetCuttingParts(Transform* cutPoint, GameObject* saw, HandsIK* ik);
    void SetDelayForSearchNewCow(float seconds) { _delayForSearchNewCow = seconds; }

    // State for the inspector and tests.
    bool isCutting() const { return _isCutting; }
    int grassIndex() const { return _grassIndex; }
    const std::vector<int>& outOfReach() const { return _outOfReach; }
    Field* field() const { return _field.get(); }
    const std::vector<Ref<ResourceCollector>>& cowCollectors() const { return _cowCollectors; }

    void Fields(FieldVisitor& f) override;
    void Awake() override;

protected:
    Routine MainLogic() override;

private:
    Routine CuttingRoutine();
    bool IsUsable(size_t i) const;

    float _delayForSearchNewCow = 2.f;
    Transform* _cutPoint = nullptr;
    GameObject* _saw = nullptr;
    HandsIK* _ik = nullptr;
    std::vector<Ref<Builder>> _cowBuilders;
    std::vector<Ref<ResourceCollector>> _cowCollectors;
    Transform* _entranceToField = nullptr;
    Ref<Field> _field;
    int _grassIndex = -1;
    // Plants the worker walked to and could not cut (ascending): the mesh ends out of the saw's
    // reach. They are left out of the search until no other plant stands.
    std::vector<int> _outOfReach;
    int _lastTriedPlant = -1;
    int _triesOnPlant = 0;
    std::vector<int> _lastServed;
    int _serveCount = 0;
};

} // namespace meadow
