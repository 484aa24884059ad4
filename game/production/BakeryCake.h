#pragma once

#include "engine/core/Object.h"
#include "game/production/ProductMaker.h"
#include "game/production/ResourceToBakeCake.h"

#include <map>
#include <vector>

namespace meadow {

class CakeCollector;
class Transform;

// Bakes cakes from a recipe of several ingredients. Each pass it takes at most one settled item
// of every ingredient the current cake still needs from that ingredient's collector and flies it
// into the oven; once every ingredient has arrived in full, one cake is baked and waits here for
// the conveyor. Raises 15 (PourEggs) for every egg and 17 (PourCorn) for every corn that arrives.
class BakeryCake : public ProductMaker {
public:
    BakeryCake() : ProductMaker(4) {}

    // Maps the collectors by the ingredient each serves and the recipe by kind, then starts taking
    // and baking, which run from here on. A recipe kind without a collector, or a kind served or
    // listed twice, is reported; that ingredient is never taken.
    void Init(const std::vector<CakeCollector*>& cakeCollectors);
    // The finished cakes have reached the capacity.
    bool IsFull() const;
    // Takes one cake; false, and nothing changed, when none is ready.
    bool GetCake();
    bool TakeProduct() override { return GetCake(); }
    // Every recipe entry has arrived in full (true for an empty recipe).
    bool CheckResourcesForAssembleRoutine() const;

    void Fields(FieldVisitor& f) override;

    // State for the inspector and tests.
    int cakeAmount() const { return _cake; }
    const std::vector<ResourceToBakeCake>& recipe() const { return _resourcesToBakeCakes; }
    // The collector serving the kind, or null.
    CakeCollector* CollectorFor(meadow::ResourceType type) const;
    // For scenes built in code; files set them through Fields.
    void Configure(std::vector<ResourceToBakeCake> recipe, Transform* finishPoint, int capacity,
                   float timeBetweenFilling, float timeBetweenAssemble, float timeToFly);

private:
    void TakePass() override;
    void MakePass() override;
    // Items fly counted as the recipe kind they were taken for: one destroyed on the way is still
    // taken off that ingredient's count.
    void Landed(ResourceChunk* chunk, meadow::ResourceType type) override;
    void Lost(meadow::ResourceType type) override;
    ResourceToBakeCake* Entry(meadow::ResourceType type);

    std::vector<ResourceToBakeCake> _resourcesToBakeCakes;

    std::map<meadow::ResourceType, Ref<CakeCollector>> _cakeCollectorMap;
    std::map<meadow::ResourceType, size_t> _resourceToBakeCakeMap;
    int _cake = 0;
};

} // namespace meadow
