#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/production/ResourceToBakeCake.h"
#include "game/tutorial/ITutorEventsExecutor.h"

#include <map>
#include <vector>

namespace meadow {

class CakeCollector;
class ResourceChunk;
class Transform;

// Bakes cakes from a recipe of several ingredients. Each pass it takes at most one settled item
// of every ingredient the current cake still needs from that ingredient's collector and flies it
// into the oven; once every ingredient has arrived in full, one cake is baked and waits here for
// the conveyor. Raises 15 (PourEggs) for every egg and 17 (PourCorn) for every corn that arrives.
class BakeryCake : public Behaviour, public ITutorEventsExecutor {
public:
    // Maps the collectors by the ingredient each serves and the recipe by kind, then starts taking
    // and baking, which run from here on. A recipe kind without a collector, or a kind served or
    // listed twice, is reported; that ingredient is never taken.
    void Init(const std::vector<CakeCollector*>& cakeCollectors);
    // The finished cakes have reached the capacity.
    bool IsFull() const;
    // Takes one cake; false, and nothing changed, when none is ready.
    bool GetCake();
    // Every recipe entry has arrived in full (true for an empty recipe).
    bool CheckResourcesForAssembleRoutine() const;

    void Update() override;
    void OnEnable() override;
    void Fields(FieldVisitor& f) override;

    // State for the inspector and tests.
    int cakeAmount() const { return _cake; }
    int flyingCount() const { return static_cast<int>(_flyingResources.size()); }
    const std::vector<ResourceToBakeCake>& recipe() const { return _resourcesToBakeCakes; }
    // The collector serving the kind, or null.
    CakeCollector* CollectorFor(meadow::ResourceType type) const;
    // For scenes built in code; files set them through Fields.
    void Configure(std::vector<ResourceToBakeCake> recipe, Transform* finishPoint, int capacity,
                   float timeBetweenFilling, float timeBetweenAssemble, float timeToFly);

private:
    Routine FillingRoutine();
    Routine AssembleRoutine();
    void StartRoutines();
    void MoveResource(ResourceChunk* chunk);
    void AddResource(ResourceChunk* chunk);
    ResourceToBakeCake* Entry(meadow::ResourceType type);

    std::vector<ResourceToBakeCake> _resourcesToBakeCakes;
    AnimationCurve _yFlyingCurve;
    float _maxHeight = 1.f;
    AnimationCurve _rotationCurve = AnimationCurve::Linear01();
    Transform* _finishPoint = nullptr;
    float _timeBetweenFilling = 0.3f;
    float _timeBetweenAssemble = 1.f;
    float _timeToFly = 0.5f;
    int _capacity = 4;

    std::vector<Ref<CakeCollector>> _cakeCollector;
    std::map<meadow::ResourceType, Ref<CakeCollector>> _cakeCollectorMap;
    std::map<meadow::ResourceType, size_t> _resourceToBakeCakeMap;
    // Each item in flight with the kind it was taken as: an item destroyed on the way is still
    // taken off its ingredient's count.
    struct Flight {
        Ref<ResourceChunk> chunk;
        meadow::ResourceType type;
    };
    std::vector<Flight> _flyingResources;
    int _cake = 0;
    RoutineHandle _filling;
    RoutineHandle _assembling;
    bool _initialised = false;
};

} // namespace meadow
