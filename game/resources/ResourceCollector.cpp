/*
 * Draws items from the carried stacks standing in its trigger and turns them into a count. The
 * trigger handlers maintain _backpacksInRange, FillingRoutine takes items from those stacks at
 * intervals, and Update flies them in and hands each landed one to AddResource. Items in flight
 * sit in _flyingResources and already count toward IsFull, so their room is reserved from
 * take-off.
 */
#include "game/resources/ResourceCollector.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "game/resources/BackStacker.h"
#include "game/resources/ResourceChunk.h"

#include <algorithm>
#include <string>

namespace meadow {

MEADOW_COMPONENT(ResourceCollector);

void ResourceCollector::Fields(FieldVisitor& f) {
    f("_yFlyingCurve", _yFlyingCurve);
    f("_amountText", _amountText);
    f("_maxHeight", _maxHeight, Range(0.0, 100.0));
    // _timeToFly and _capacity are used as divisors, so their ranges start above zero.
    f("_timeToFly", _timeToFly, Range(0.01, 10.0));
    f("_timeBetweenThrowing", _timeBetweenThrowing, Range(0.0, 10.0));
    f("_resourceTypes", _resourceTypes);
    f("_capacity", _capacity, Range(1, 10000));
}

void ResourceCollector::Start() {
    UpdateVisual(0.f);
    SetAmountText(0);
}

void ResourceCollector::OnEnable() {
    // Stopping the old routine first keeps two intakes from running side by side and doubling the
    // rate.
    StopRoutine(_filling);
    _filling = StartRoutine(FillingRoutine());
}

void ResourceCollector::OnDisable() {
    StopRoutine(_filling);
}

void ResourceCollector::UpdateVisual(float /*percentage*/) {}

Routine ResourceCollector::FillingRoutine() {
    while (true) {
        if (!IsFull()) {
            // A take can end a stack's stay (its handlers run inside it): walk a copy.
            std::vector<Ref<BackStacker>> stacks = _backpacksInRange;
            for (const Ref<BackStacker>& stack : stacks) {
                if (BackStacker* stacker = stack.get()) {
                    TakeFrom(stacker);
                }
            }
        }
        // The wait also runs while the collector is full, so intake resumes by itself once
        // production has consumed something.
        co_await WaitSeconds{_timeBetweenThrowing};
    }
}

void ResourceCollector::TakeFrom(BackStacker* stacker) {
    ResourceChunk* chunk = stacker->PickLastResourceOfType(_resourceTypes);
    if (!chunk) {
        return;
    }
    _flyingResources.emplace_back(chunk);
    Transform* node = chunk->transform();
    Transform* space = transform()->parent();
    // Re-parenting comes before the start is read, so both ends of the flight are in the space of
    // the collector's parent. The finish is taken once, at take-off.
    node->SetParent(space, true);
    chunk->StartPosition = node->localPosition();
    chunk->FinishPosition = transform()->localPosition();
    // The stack's own flight may have left t at 1, which Update would treat as landed at once.
    chunk->t = 0.f;
}

// Landing is tested before moving, so an item is placed at its end for one frame before it is
// counted. With _timeToFly 1 and frames of 0.25 s, t reaches 1 in the fourth update and the item
// lands in the fifth.
void ResourceCollector::Update() {
    for (size_t i = 0; i < _flyingResources.size();) {
        ResourceChunk* chunk = _flyingResources[i].get();
        if (!chunk) {
            _flyingResources.erase(_flyingResources.begin() + static_cast<long>(i));
            continue;
        }
        if (chunk->t >= 1.f) {
            // Leaves the flying list before it is counted, otherwise FlyingCount and
            // _resourceAmount would both include it.
            _flyingResources.erase(_flyingResources.begin() + static_cast<long>(i));
            AddResource(chunk);
            // After the erase, index i holds the next item, which is moved in this same pass. If
            // the landed item was the last, there is nothing left to move.
            if (i >= _flyingResources.size()) {
                break;
            }
        }
        MoveResource(static_cast<int>(i));
        ++i;
    }
}

void ResourceCollector::MoveResource(int i) {
    ResourceChunk* chunk = _flyingResources[static_cast<size_t>(i)].get();
    if (!chunk) {
        return;
    }
    chunk->t += Time::deltaTime() / _timeToFly;
    Vector3 position = Lerp(chunk->StartPosition, chunk->FinishPosition, chunk->t);
    chunk->transform()->SetLocalPosition(position + Vec3::up * (_yFlyingCurve.Evaluate(chunk->t) * _maxHeight));
}

void ResourceCollector::CountResource() {
    // _resourceAmount falls again as production consumes, while _landedCount only grows.
    _resourceAmount += 1;
    _landedCount += 1;
    UpdateVisual(static_cast<float>(_resourceAmount) / static_cast<float>(_capacity));
    SetAmountText(_resourceAmount);
}

void ResourceCollector::AddResource(ResourceChunk* resChunk) {
    CountResource();
    // Nothing here shows the item once counted; left lying, items would pile up for the whole game.
    if (resChunk) {
        Destroy(resChunk->gameObject());
    }
}

bool ResourceCollector::RemoveResource(int amount, bool isNeedUpdateText) {
    if (_resourceAmount < 1) {
        return false;
    }
    _resourceAmount -= amount;
    UpdateVisual(static_cast<float>(_resourceAmount) / static_cast<float>(_capacity));
    if (isNeedUpdateText) {
        SetAmountText(_resourceAmount);
    }
    return true;
}

int ResourceCollector::GetResourceAmount() {
    return _resourceAmount;
}

bool ResourceCollector::IsFull() {
    return _resourceAmount + FlyingCount() >= _capacity;
}

int ResourceCollector::GetEmptyCellForResource() const {
    // With capacity 10, 6 counted and 3 in flight, one cell is left.
    return _capacity - _resourceAmount - FlyingCount();
}

bool ResourceCollector::Accepts(ResourceType type) const {
    return std::find(_resourceTypes.begin(), _resourceTypes.end(), type) != _resourceTypes.end();
}

ResourceType ResourceCollector::GetResourceType() const {
    // The first accepted kind stands for the whole list; an empty list answers Money.
    return _resourceTypes.empty() ? ResourceType::Money : _resourceTypes.front();
}

void ResourceCollector::SetAmountText(int amount) {
    if (_amountText) {
        _amountText->SetText(std::to_string(amount) + "/" + std::to_string(_capacity));
    }
}

void ResourceCollector::OnTriggerEnter(Collider& other) {
    BackStacker* stacker = other.gameObject()->GetComponent<BackStacker>();
    if (!stacker) {
        return;
    }
    // A stack listed twice would lose two items per pass, so a repeated enter is ignored.
    if (std::find(_backpacksInRange.begin(), _backpacksInRange.end(), stacker) == _backpacksInRange.end()) {
        _backpacksInRange.emplace_back(stacker);
    }
}

void ResourceCollector::OnTriggerExit(Collider& other) {
    BackStacker* stacker = other.gameObject()->GetComponent<BackStacker>();
    if (!stacker) {
        return;
    }
    _backpacksInRange.erase(std::remove(_backpacksInRange.begin(), _backpacksInRange.end(), stacker),
                            _backpacksInRange.end());
}

} // namespace meadow
