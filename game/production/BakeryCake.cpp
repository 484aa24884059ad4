#include "game/production/BakeryCake.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/production/CakeCollector.h"
#include "game/resources/ResourceChunk.h"
#include "game/tutorial/TutorStep.h"

#include <algorithm>
#include <string>

namespace meadow {

MEADOW_COMPONENT(BakeryCake);

void BakeryCake::Fields(FieldVisitor& f) {
    f("_resourcesToBakeCakes", _resourcesToBakeCakes);
    f("_yFlyingCurve", _yFlyingCurve);
    f("_maxHeight", _maxHeight, Range(0.0, 100.0));
    f("_rotationCurve", _rotationCurve);
    f("_finishPoint", _finishPoint);
    f("_timeBetweenFilling", _timeBetweenFilling, Range(0.01, 60.0));
    f("_timeBetweenAssemble", _timeBetweenAssemble, Range(0.01, 60.0));
    f("_timeToFly", _timeToFly, Range(0.01, 10.0));
    f("_capacity", _capacity, Range(1, 1000));
}

void BakeryCake::Configure(std::vector<ResourceToBakeCake> recipe, Transform* finishPoint, int capacity,
                           float timeBetweenFilling, float timeBetweenAssemble, float timeToFly) {
    _resourcesToBakeCakes = std::move(recipe);
    _finishPoint = finishPoint;
    _capacity = capacity;
    _timeBetweenFilling = timeBetweenFilling;
    _timeBetweenAssemble = timeBetweenAssemble;
    _timeToFly = timeToFly;
}

void BakeryCake::Init(const std::vector<CakeCollector*>& cakeCollectors) {
    const std::string where = "BakeryCake " + gameObject()->name() + ": ";
    _cakeCollector.clear();
    _cakeCollectorMap.clear();
    for (CakeCollector* collector : cakeCollectors) {
        if (!collector) {
            continue;
        }
        _cakeCollector.emplace_back(collector);
        const ResourceType type = collector->GetResourceType();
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
    _initialised = true;
    StartRoutines();
}

// Deactivation stops the routines; once initialised they come back with the object.
void BakeryCake::OnEnable() {
    if (_initialised) {
        StartRoutines();
    }
}

void BakeryCake::StartRoutines() {
    StopRoutine(_filling);
    StopRoutine(_assembling);
    _filling = StartRoutine(FillingRoutine());
    _assembling = StartRoutine(AssembleRoutine());
}

CakeCollector* BakeryCake::CollectorFor(ResourceType type) const {
    auto found = _cakeCollectorMap.find(type);
    return found == _cakeCollectorMap.end() ? nullptr : found->second.get();
}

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
    _cake -= 1;
    return true;
}

bool BakeryCake::CheckResourcesForAssembleRoutine() const {
    return std::all_of(_resourcesToBakeCakes.begin(), _resourcesToBakeCakes.end(),
                       [](const ResourceToBakeCake& entry) { return entry.CheckCount(); });
}

Routine BakeryCake::FillingRoutine() {
    while (true) {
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
            _flyingResources.push_back({Ref<ResourceChunk>(chunk), entry.ResourceType});
            entry.AddFlyingResource();
            Transform* node = chunk->transform();
            node->SetParent(_finishPoint ? _finishPoint : transform(), true);
            chunk->StartPosition = node->localPosition();
            chunk->FinishPosition = Vec3::zero;
            chunk->StartRotation = AngleAxis(180.f, Vec3::up);
            chunk->t = 0.f;
        }
        co_await WaitSeconds{_timeBetweenFilling};
    }
}

Routine BakeryCake::AssembleRoutine() {
    while (true) {
        if (CheckResourcesForAssembleRoutine()) {
            for (ResourceToBakeCake& entry : _resourcesToBakeCakes) {
                entry.Bake();
            }
            _cake += 1;
        }
        co_await WaitSeconds{_timeBetweenAssemble};
    }
}

void BakeryCake::Update() {
    for (size_t i = 0; i < _flyingResources.size();) {
        Flight flight = _flyingResources[i];
        ResourceChunk* chunk = flight.chunk.get();
        if (!chunk || chunk->t >= 1.f) {
            _flyingResources.erase(_flyingResources.begin() + static_cast<long>(i));
            ResourceToBakeCake* entry = Entry(flight.type);
            if (!chunk) {
                // Gone on the way: the ingredient is taken again rather than waited for.
                if (entry) {
                    entry->LoseFlyingResource();
                }
                continue;
            }
            if (entry) {
                entry->AddResource();
            }
            AddResource(chunk);
            continue;
        }
        MoveResource(chunk);
        ++i;
    }
}

void BakeryCake::MoveResource(ResourceChunk* chunk) {
    chunk->t += Time::deltaTime() / _timeToFly;
    Transform* node = chunk->transform();
    Vector3 position = Lerp(chunk->StartPosition, chunk->FinishPosition, std::min(chunk->t, 1.f));
    node->SetLocalPosition(position + Vec3::up * (_yFlyingCurve.Evaluate(chunk->t) * _maxHeight));
    node->SetRotation(Nlerp(IdentityQuat(), chunk->StartRotation, std::min(_rotationCurve.Evaluate(chunk->t), 1.f)));
}

void BakeryCake::AddResource(ResourceChunk* chunk) {
    const ResourceType type = chunk->ResourceType;
    Destroy(chunk->gameObject());
    if (type == ResourceType::Corn) {
        OnTutorEvent(static_cast<int>(TutorStep::PourCorn));
    } else if (type == ResourceType::Eggs) {
        OnTutorEvent(static_cast<int>(TutorStep::PourEggs));
    }
}

} // namespace meadow
