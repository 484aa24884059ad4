/*
 * Runs the harvest loop: walk to the field's entrance, cut until the stack is full or nothing is
 * within reach, walk out, then visit feeders until the stack is empty. MainLogic drives it and
 * hands the cutting to CuttingRoutine; walks end when the base class clears _isMove. The routine
 * only steers: it walks up to a plant and watches the field's map to see whether it still stands.
 * Feeders, zones and service counts sit in lists that share one index.
 */
#include "game/workers/GrassWorker.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/characters/HandsIK.h"
#include "game/construction/Builder.h"
#include "game/fields/Field.h"
#include "game/fields/GrassCutter.h"
#include "game/resources/BackStacker.h"
#include "game/resources/ResourceCollector.h"
#include "game/workers/IntakePoint.h"

#include <algorithm>

namespace meadow {

MEADOW_COMPONENT(GrassWorker);

void GrassWorker::Fields(FieldVisitor& f) {
    Worker::Fields(f);
    f("_delayForSearchNewCow", _delayForSearchNewCow, Range(0.0, 600.0));
    f("_cutPoint", _cutPoint);
    f("_saw", _saw);
    f("_ik", _ik);
}

void GrassWorker::Awake() {
    if (auto* cutter = GetComponent<GrassCutter>()) {
        cutter->SetOwner(static_cast<ICuttingWorker*>(this));
    }
}

void GrassWorker::SetCuttingParts(Transform* cutPoint, GameObject* saw, HandsIK* ik) {
    _cutPoint = cutPoint;
    _saw = saw;
    _ik = ik;
}

void GrassWorker::InitGrassWorker(Transform* entranceToField, Field* grassField,
                                  const std::vector<Builder*>& builders) {
    _entranceToField = entranceToField;
    _field = grassField;
    _cowBuilders.clear();
    _cowCollectors.clear();
    _lastServed.assign(builders.size(), -1);
    // A missing zone or building still adds a null entry, so index i means the same zone in
    // _cowBuilders, _cowCollectors and _lastServed. IsUsable rejects such entries.
    for (Builder* builder : builders) {
        GameObject* building = builder ? builder->GetBuilding() : nullptr;
        _cowBuilders.emplace_back(builder);
        _cowCollectors.emplace_back(building ? building->GetComponentInChildren<ResourceCollector>(true) : nullptr);
    }
    SetActiveCutting(false);
}

void GrassWorker::SetActiveCutting(bool value) {
    _isCutting = value;
    if (_saw) {
        _saw->SetActive(value);
    }
    if (_ik) {
        _ik->SetEnabled(value);
    }
}

// A zone destroyed or a feeder destroyed or hidden is no target.
bool GrassWorker::IsUsable(size_t i) const {
    const Builder* builder = _cowBuilders[i].get();
    const ResourceCollector* collector = _cowCollectors[i].get();
    return builder && builder->IsAlive() && builder->IsBuild() && collector && collector->IsAlive() &&
           collector->gameObject()->activeInHierarchy() && collector->GetEmptyCellForResource() > 0;
}

bool GrassWorker::CheckHaveVacantCollector() const {
    for (size_t i = 0; i < _cowCollectors.size(); ++i) {
        if (IsUsable(i)) {
            return true;
        }
    }
    return false;
}

// One pass tracks two candidates. With free places {3, 10, 10}, weight 5 and last served {-1, 4,
// 2}, index 0 becomes first but is too small, index 1 fits, and index 2 replaces it because 2 <=
// 4, so the result is 2. With weight 12 nothing fits and the result is 0. The <= is what lets the
// later of two equals win.
int GrassWorker::ChooseFeeder(const std::vector<int>& freePlaces, int weight, const std::vector<int>& lastServed) {
    int first = -1;
    int fits = -1;
    int fitsServed = 0;
    for (size_t i = 0; i < freePlaces.size(); ++i) {
        if (freePlaces[i] <= 0) {
            continue;
        }
        if (first < 0) {
            first = static_cast<int>(i);
        }
        const int served = i < lastServed.size() ? lastServed[i] : -1;
        if (freePlaces[i] >= weight && (fits < 0 || served <= fitsServed)) {
            fits = static_cast<int>(i);
            fitsServed = served;
        }
    }
    return fits >= 0 ? fits : first;
}

int GrassWorker::GetFreeCowCollectorIndex() const {
    std::vector<int> freePlaces(_cowCollectors.size(), 0);
    for (size_t i = 0; i < _cowCollectors.size(); ++i) {
        // An unusable feeder keeps its slot with 0 places, so the index ChooseFeeder returns is
        // valid for _cowCollectors as well.
        freePlaces[i] = IsUsable(i) ? _cowCollectors[i]->GetEmptyCellForResource() : 0;
    }
    return ChooseFeeder(freePlaces, _backStacker ? _backStacker->GetWeightBackpack() : 0, _lastServed);
}

Vector3 GrassWorker::GetFreeCowCollector() const {
    const int index = GetFreeCowCollectorIndex();
    // With no feeder to go to, the worker's own position is returned, so a walk there ends where
    // it stands.
    if (index < 0) {
        return transform()->position();
    }
    return IntakePoint(*_cowCollectors[static_cast<size_t>(index)]);
}

Routine GrassWorker::MainLogic() {
    while (true) {
        // Either may be absent at the start, and the loop looks again after each delay instead of
        // ending the routine.
        if (!_entranceToField || !_field) {
            co_await WaitSeconds{_delayForSearchNewCow};
            continue;
        }
        co_await Nested{MoveRoutine(_entranceToField->position())};
        co_await Nested{CuttingRoutine()};
        co_await Nested{MoveRoutine(_entranceToField->position())};
        while (true) {
            if (!_backStacker || _backStacker->GetWeightBackpack() <= 0) {
                // This wait makes every trip take at least one frame, even when the walks and the
                // cutting end at once, for example without a stack; otherwise the outer loop could
                // spin without yielding.
                co_await NextFrame{};
                break;
            }
            const int index = GetFreeCowCollectorIndex();
            // A loaded worker stays in this inner loop until a feeder has room; it does not return
            // to the field with a partial load.
            if (index < 0) {
                co_await WaitSeconds{_delayForSearchNewCow};
                continue;
            }
            Ref<GameObject> feeder = _cowCollectors[static_cast<size_t>(index)]->gameObject();
            // GetFreeCowCollector searches again, but with no wait since the index was taken it
            // finds the same feeder.
            co_await Nested{MoveToNodeRoutine(feeder, GetFreeCowCollector())};
            // A feeder that went away on the way is replaced at once; one reached gets its pause.
            if (feeder.IsValid() && feeder->activeInHierarchy()) {
                // Counted on arrival, not on departure. The first visit stores 0, which is above
                // the -1 of a feeder never served, so unserved ones go first.
                _lastServed[static_cast<size_t>(index)] = _serveCount++;
                co_await WaitSeconds{_delayForSearchNewCow};
            }
        }
    }
}

Routine GrassWorker::CuttingRoutine() {
    while (_backStacker && !_backStacker->IsFull(0)) {
        // The raw pointer is used only up to the next wait; after that the field is fetched from
        // _field again, since it may be destroyed meanwhile.
        Field* field = _field.get();
        const Vector3 from = _cutPoint ? _cutPoint->position() : transform()->position();
        _grassIndex = field ? field->GetNearestGrass(Vector2(from.x, from.z), _outOfReach) : -1;
        if (_grassIndex < 0) {
            // Nothing stands within reach: what was cut so far goes to the feeders, else look again
            // shortly, at the plants out of reach too (the field may have changed).
            if (_backStacker->GetWeightBackpack() > 0) {
                co_return;
            }
            _outOfReach.clear();
            co_await WaitSeconds{NO_GRASS_DELAY};
            continue;
        }
        SetTargetPosition(field->GetGrassPositionV3ByIndex(_grassIndex));
        // Checked while walking: the walk ends on arrival, when the plant is cut, or when the
        // field is gone.
        auto walking = [this] {
            Field* f = _field.get();
            return _isMove && f && _grassIndex >= 0 && f->CheckGrassInActivationMapByIndex(_grassIndex);
        };
        co_await WaitWhile{walking};
        if (_isMove) {
            StopMoving();
        }
        // The stack may have filled on the way, in which case the plant is not counted as a failed
        // try.
        if (_backStacker->IsFull(0)) {
            break;
        }
        co_await WaitSeconds{SEARCH_GRASS_DELAY};
        // The walk ended with the plant still standing. Where the mesh ends away from it, or
        // after a few tries from close by, the saw cannot reach it from anywhere the worker can
        // stand: walking to it again would end in the same place.
        Field* f = _field.get();
        if (!f || !f->CheckGrassInActivationMapByIndex(_grassIndex)) {
            _triesOnPlant = 0;
            continue;
        }
        const bool farAway =
            GetSqrDistance(f->GetGrassPositionV3ByIndex(_grassIndex), transform()->position()) > ARRIVE_SQR_DISTANCE;
        // Counts tries in a row on the same plant. If plant 7 still stands after three close
        // walks, the count goes 1, 2, 3 and the plant is set aside; picking another plant starts
        // again at 1.
        _triesOnPlant = _grassIndex == _lastTriedPlant ? _triesOnPlant + 1 : 1;
        _lastTriedPlant = _grassIndex;
        if (farAway || _triesOnPlant >= TRIES_FROM_CLOSE_BY) {
            // Inserted at its sorted place to keep the list ascending: 7 goes into {4, 9} as {4,
            // 7, 9}. The list outlasts this trip and is cleared only when an empty-handed worker
            // finds nothing else.
            _outOfReach.insert(std::lower_bound(_outOfReach.begin(), _outOfReach.end(), _grassIndex), _grassIndex);
            _triesOnPlant = 0;
        }
    }
    _grassIndex = -1;
}

} // namespace meadow
