/*
 * Pulls items from backpacks in range, flies them to a grid of slots and hands them out from the
 * top. An item passes through three lists: _flyingResources once FillingRoutine has picked it,
 * _animResources while it grows, and _resourceChunksInStack after Settle. All three count towards
 * the capacity, while _resourceAmount covers settled items only. Init must run first, as it lays
 * out the slots and starts the intake. The lists hold Refs, so Prune can drop items destroyed
 * elsewhere.
 */
#include "game/production/BlenderCollector.h"

#include "engine/anim/Tweens.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/production/BlenderShaker.h"
#include "game/resources/BackStacker.h"
#include "game/resources/ResourceChunk.h"

#include <algorithm>

namespace meadow {

MEADOW_COMPONENT(BlenderCollector);

void BlenderCollector::Fields(FieldVisitor& f) {
    ResourceCollector::Fields(f);
    f("_milkScale", _milkScale);
    f("_scaleDuration", _scaleDuration);
    GridFields(f);
}

void BlenderCollector::GridFields(FieldVisitor& f) {
    f("_stackPoint", _stackPoint);
    f("_offsetBetweenStacksHorizontal", _offsetBetweenStacksHorizontal);
    f("_offsetBetweenStacksVertical", _offsetBetweenStacksVertical);
    f("_rotateCurve", _rotateCurve);
}

void BlenderCollector::SetGrowth(const Vector3& milkScale, float scaleDuration) {
    _milkScale = milkScale;
    _scaleDuration = scaleDuration;
}

void BlenderCollector::Init(BlenderShaker* blenderShaker) {
    _blenderShaker = blenderShaker;
    // The slots are laid out before the intake starts, because it asks for them by index.
    _blenderStacker.CalculatePositions(_capacity, _offsetBetweenStacksHorizontal, _offsetBetweenStacksVertical);
    _initialised = true;
    StopRoutine(_intake);
    _intake = StartRoutine(FillingRoutine());
}

void BlenderCollector::OnEnable() {
    // Enabled before Init, the collector takes nothing, since it has no slots yet; later enables
    // restart the intake that OnDisable stopped.
    if (_initialised) {
        StopRoutine(_intake);
        _intake = StartRoutine(FillingRoutine());
    }
}

void BlenderCollector::OnDisable() {
    StopRoutine(_intake);
}

Routine BlenderCollector::FillingRoutine() {
    while (true) {
        if (!IsFull()) {
            // A take can end a stack's stay (its handlers run inside it): walk a copy.
            std::vector<Ref<BackStacker>> stacks = _backpacksInRange;
            // Each pass takes at most one item from a backpack, so several backpacks empty side by
            // side.
            for (const Ref<BackStacker>& stack : stacks) {
                BackStacker* stacker = stack.get();
                if (!stacker) {
                    continue;
                }
                // Asked again for each backpack, because items picked earlier in this pass already
                // fill places.
                if (IsFull()) {
                    break;
                }
                ResourceChunk* chunk = stacker->PickLastResourceOfType(_resourceTypes);
                if (!chunk) {
                    continue;
                }
                // Listed before its slot is worked out, so Occupied() includes it. With 2 settled,
                // 1 growing and 1 already flying, this is the fifth item and gets index 4.
                _flyingResources.emplace_back(chunk);
                Transform* node = chunk->transform();
                Transform* space = _stackPoint ? _stackPoint : transform();
                // Start and finish are both local to the stack point, so the item goes under it
                // before its start is read.
                node->SetParent(space, true);
                chunk->StartPosition = node->localPosition();
                chunk->FinishPosition = _blenderStacker.GetPositionByIndex(Occupied() - 1);
                chunk->t = 0.f;
            }
        }
        co_await WaitSeconds{_timeBetweenThrowing};
    }
}

void BlenderCollector::MoveResource(int i) {
    // The base class moves the item and this override adds its turn. The Ref is read afterwards,
    // so an item gone by then is left alone.
    ResourceCollector::MoveResource(i);
    ResourceChunk* chunk = _flyingResources[static_cast<size_t>(i)].get();
    if (!chunk) {
        return;
    }
    chunk->transform()->SetLocalRotation(
        Nlerp(chunk->StartRotation, transform()->localRotation(), _rotateCurve.Evaluate(chunk->t)));
}

void BlenderCollector::AddResource(ResourceChunk* resChunk) {
    if (!resChunk) {
        return;
    }
    Ref<ResourceChunk> item(resChunk);
    // Listed as growing even if it settles at once, because Settle accepts only items it finds in
    // this list.
    _animResources.push_back(item);
    Transform* node = resChunk->transform();
    Transform* grown = node->childCount() > 0 ? node->GetChild(0) : nullptr;
    // With nothing to scale or no duration there is no tween to wait for, so the item settles
    // directly.
    if (!grown || _scaleDuration <= 0.f) {
        Settle(item);
        return;
    }
    // Dies with the item: an item destroyed while growing is dropped by Prune.
    Ref<BlenderCollector> self(this);
    Tweens::DoScale(grown, _milkScale, _scaleDuration).SetEase(Ease::OutBack).OnComplete([self, item] {
        if (BlenderCollector* collector = self.get()) {
            collector->Settle(item);
        }
    });
}

void BlenderCollector::Settle(const Ref<ResourceChunk>& item) {
    auto growing = std::find(_animResources.begin(), _animResources.end(), item);
    // An item that is not listed as growing, or is destroyed, is ignored, so none is counted
    // twice.
    if (growing == _animResources.end() || !item) {
        return;
    }
    _animResources.erase(growing);
    _resourceChunksInStack.push_back(item);
    CountResource();
    if (BlenderShaker* shaker = _blenderShaker.get()) {
        shaker->StartMainShake();
    }
    ReStack();
}

bool BlenderCollector::CheckResourceAmount() {
    Prune();
    // Ready only when everything has settled: a single item still flying or growing holds back the
    // whole stack.
    return !_resourceChunksInStack.empty() && _flyingResources.empty() && _animResources.empty();
}

ResourceChunk* BlenderCollector::GetResource() {
    // Unlike CheckResourceAmount, this does not look at items still on their way, so a caller that
    // wants a settled stack has to ask there first.
    Prune();
    if (_resourceChunksInStack.empty()) {
        return nullptr;
    }
    ResourceChunk* top = _resourceChunksInStack.back().get();
    _resourceChunksInStack.pop_back();
    _resourceAmount -= 1;
    SetAmountText(_resourceAmount);
    // The share of the capacity still filled: 3 left of 6 gives 0.5. The max keeps a capacity of 0
    // from dividing by zero.
    UpdateVisual(static_cast<float>(_resourceAmount) / static_cast<float>(std::max(_capacity, 1)));
    BlenderShaker* shaker = _blenderShaker.get();
    if (_resourceAmount <= 0 && shaker) {
        // The main shake started by Settle lasts until the last settled item is taken.
        shaker->StopShake();
    }
    ReStack();
    return top;
}

bool BlenderCollector::IsFull() {
    Prune();
    return Occupied() >= _capacity;
}

int BlenderCollector::Occupied() const {
    return static_cast<int>(_resourceChunksInStack.size() + _animResources.size()) + FlyingCount();
}

void BlenderCollector::ReStack() {
    // An item's slot is its place in the list, so a gap closes downwards: if the second of four is
    // destroyed, the third and fourth move to indexes 1 and 2.
    for (size_t i = 0; i < _resourceChunksInStack.size(); ++i) {
        if (ResourceChunk* chunk = _resourceChunksInStack[i].get()) {
            Vector3 slot = _blenderStacker.GetPositionByIndex(static_cast<int>(i));
            if (chunk->transform()->localPosition() != slot) {
                chunk->transform()->SetLocalPosition(slot);
            }
        }
    }
}

void BlenderCollector::Prune() {
    auto dead = [](const Ref<ResourceChunk>& r) { return !r; };
    _animResources.erase(std::remove_if(_animResources.begin(), _animResources.end(), dead), _animResources.end());
    size_t before = _resourceChunksInStack.size();
    _resourceChunksInStack.erase(std::remove_if(_resourceChunksInStack.begin(), _resourceChunksInStack.end(), dead),
                                 _resourceChunksInStack.end());
    // Only settled items are part of _resourceAmount, so the amount, its text and the slots are
    // redone only when that list has shrunk; dropping a growing item changes none of them.
    if (_resourceChunksInStack.size() != before) {
        _resourceAmount = static_cast<int>(_resourceChunksInStack.size());
        SetAmountText(_resourceAmount);
        ReStack();
    }
}

} // namespace meadow
