/*
 * Bakes cakes from a recipe whose entries each keep count of their own ingredient. Init indexes
 * collectors and entries by kind and starts the work, which runs through TakePass and MakePass.
 * TakePass books an item as flying and launches it; the item ends in Landed, which counts it as
 * arrived, or in Lost, which takes the booking back. MakePass uses up one full set of ingredients
 * for a cake, and GetCake takes a finished one out.
 */
#include "game/production/BakeryCake.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/production/CakeCollector.h"
#include "game/resources/ResourceChunk.h"
#include "game/tutorial/TutorStep.h"

#include <algorithm>
#include <string>

namespace meadow {

MEADOW_COMPONENT(BakeryCake);

void BakeryCake::Fields(FieldVisitor& f) {
    f("_resourcesToBakeCakes", _resourcesToBakeCakes);
    MakerFields(f);
}

void BakeryCake::Configure(std::vector<ResourceToBakeCake> recipe, Transform* finishPoint, int capacity,
                           float timeBetweenFilling, float timeBetweenAssemble, float timeToFly) {
    _resourcesToBakeCakes = std::move(recipe);
    ProductMaker::Configure(finishPoint, capacity, timeBetweenFilling, timeBetweenAssemble, timeToFly);
}

void BakeryCake::Init(const std::vector<CakeCollector*>& cakeCollectors) {
    const std::string where = "BakeryCake " + gameObject()->name() + ": ";
    _cakeCollectorMap.clear();
    for (CakeCollector* collector : cakeCollectors) {
        if (!collector) {
            continue;
        }
        const ResourceType type = collector->GetResourceType();
        // emplace leaves an existing entry alone, which is why the first collector of a kind wins.
        if (!_cakeCollectorMap.emplace(type, Ref<CakeCollector>(collector)).second) {
            Log::Error(where + "two collectors serve " + ResourceTypeName(type) + "; the first is used");
        }
    }
    _resourceToBakeCakeMap.clear();
    for (size_t i = 0; i < _resourcesToBakeCakes.size(); ++i) {
        const ResourceType type = _resourcesToBakeCakes[i].ResourceType;
        if (!_resourceToBakeCakeMap.emplace(type, i).second) {
            Log::Error(where + "_resourcesToBakeCakes lists " + ResourceTypeName(type) + " twice");
        }
        if (!_cakeCollectorMap.count(type)) {
            Log::Error(where + "no collector serves " + ResourceTypeName(type) + " of the recipe");
        }
    }
    // Started last, because the passes look up both maps.
    StartWork();
}

CakeCollector* BakeryCake::CollectorFor(ResourceType type) const {
    // Null both for a kind without a collector and for a collector destroyed since Init.
    auto found = _cakeCollectorMap.find(type);
    return found == _cakeCollectorMap.end() ? nullptr : found->second.get();
}

// The map holds indexes into the recipe, built by Init, so a recipe replaced through Configure
// needs Init again. A kind outside the recipe gives null.
ResourceToBakeCake* BakeryCake::Entry(ResourceType type) {
    auto found = _resourceToBakeCakeMap.find(type);
    return found == _resourceToBakeCakeMap.end() ? nullptr : &_resourcesToBakeCakes[found->second];
}

bool BakeryCake::IsFull() const {
    return _cake >= _capacity;
}

bool BakeryCake::GetCake() {
    if (_cake <= 0) {
        return false;
    }
    // Dropping below the capacity also lets TakePass collect ingredients again.
    _cake -= 1;
    return true;
}

bool BakeryCake::CheckResourcesForAssembleRoutine() const {
    return std::all_of(_resourcesToBakeCakes.begin(), _resourcesToBakeCakes.end(),
                       [](const ResourceToBakeCake& entry) { return entry.CheckCount(); });
}

void BakeryCake::TakePass() {
    // The plain IsFull() in the test is the oven's own: with 4 cakes waiting at a capacity of 4,
    // no ingredient is taken at all, while items already in the air still land and count.
    for (ResourceToBakeCake& entry : _resourcesToBakeCakes) {
        // A kind listed twice is served by its first entry only.
        if (Entry(entry.ResourceType) != &entry || entry.IsFull() || IsFull()) {
            continue;
        }
        CakeCollector* collector = CollectorFor(entry.ResourceType);
        if (!collector || !collector->CheckResourceAmount()) {
            continue;
        }
        ResourceChunk* chunk = collector->GetResource();
        if (!chunk) {
            continue;
        }
        // Booked before the launch, so that Landed or Lost finds the item counted whenever it
        // comes.
        entry.AddFlyingResource();
        Launch(chunk, entry.ResourceType);
    }
}

void BakeryCake::MakePass() {
    // All entries are checked before any is used up, so one that is still short holds back the
    // cake and costs the others nothing.
    if (CheckResourcesForAssembleRoutine()) {
        for (ResourceToBakeCake& entry : _resourcesToBakeCakes) {
            entry.Bake();
        }
        _cake += 1;
    }
}

void BakeryCake::Landed(ResourceChunk* chunk, ResourceType type) {
    // The arrival counts for the kind the item was launched for, while the tutorial event goes by
    // the chunk's own kind; kinds other than corn and eggs raise none.
    if (ResourceToBakeCake* entry = Entry(type)) {
        entry->AddResource();
    }
    if (chunk->ResourceType == ResourceType::Corn) {
        OnTutorEvent(static_cast<int>(TutorStep::PourCorn));
    } else if (chunk->ResourceType == ResourceType::Eggs) {
        OnTutorEvent(static_cast<int>(TutorStep::PourEggs));
    }
}

void BakeryCake::Lost(ResourceType type) {
    // Gone on the way: the ingredient is taken again rather than waited for.
    if (ResourceToBakeCake* entry = Entry(type)) {
        entry->LoseFlyingResource();
    }
}

} // namespace meadow
