/*
 * Moves products from a ProductMaker to a ResourceTable in steps, one tick every _movingDuration
 * seconds. A product is created in slot 0, moves at most one slot per tick, and from the last slot
 * flies to a free table cell. During that flight it belongs to no slot: _flyResourceChunk and
 * _cashFreeCell hold it and its cell until the next tick hands it over. The slots decide what
 * happens, and the tweens only show it. Init must run first, as it sizes the slots and starts the
 * ticks.
 */
#include "game/production/Conveyor.h"

#include "engine/anim/Tweens.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "game/core/StringsContainer.h"
#include "game/production/ProductMaker.h"
#include "game/resources/ResourceChunk.h"
#include "game/resources/ResourcePrefabsContainer.h"
#include "game/restaurant/ResourceTable.h"

#include <algorithm>
#include <cmath>

namespace meadow {

MEADOW_COMPONENT(Conveyor);

void Conveyor::Fields(FieldVisitor& f) {
    f("_resourceType", _resourceType);
    f("_conveyorMaterial", _conveyorMaterial);
    f("_movingDuration", _movingDuration);
    f("_conveyorSpeed", _conveyorSpeed);
    f("_points", _points);
}

void Conveyor::Configure(ResourceType resourceType, std::vector<Transform*> points, float movingDuration,
                         Material* conveyorMaterial, float conveyorSpeed) {
    _resourceType = resourceType;
    _points = std::move(points);
    _movingDuration = movingDuration;
    _conveyorMaterial = conveyorMaterial;
    _conveyorSpeed = conveyorSpeed;
}

void Conveyor::Init(ResourcePrefabsContainer* resourcePrefabsContainer, ProductMaker* source,
                    ResourceTable* resourceTable) {
    _source = Ref<ProductMaker>(source);
    _resourcePrefabsContainer = resourcePrefabsContainer;
    _resourceTable = resourceTable;
    // The tweens' length is a share of the tick, so both scale together when _movingDuration
    // changes.
    _animDuration = ANIM_SHARE * _movingDuration;
    const bool missing = std::find(_points.begin(), _points.end(), nullptr) != _points.end();
    if (_points.size() < 2 || missing) {
        // A belt without its slots cannot carry anything: it stays still rather than fail later.
        Log::Error("Conveyor " + gameObject()->name() + ": _points needs at least two slots, none of them empty");
        // Emptying the points gives a capacity of 0, which makes Exit return early and IsFull
        // report true, so no tick touches a slot.
        _points.clear();
    }
    _capacity = static_cast<int>(_points.size());
    _resourceChunks.assign(_points.size(), Ref<ResourceChunk>());
    // Calling Init again replaces the tick loop instead of running a second one beside it.
    StopRoutine(_ticks);
    _ticks = StartRoutine(TimerForMoving());
}

bool Conveyor::IsFull() const {
    for (const Ref<ResourceChunk>& slot : _resourceChunks) {
        if (!slot) {
            return false;
        }
    }
    // A belt with no slots also ends here and counts as full, which keeps Advance from reading
    // _points[0].
    return true;
}

Routine Conveyor::TimerForMoving() {
    while (true) {
        // The order matters. HandOver delivers the product of the last tick before Exit can
        // overwrite _flyResourceChunk, and Exit empties the last slot before the full test, so a
        // packed belt can still move up in the same tick.
        HandOver();
        Exit();
        if (!IsFull()) {
            Advance();
        }
        co_await WaitSeconds{_movingDuration};
    }
}

void Conveyor::HandOver() {
    ResourceChunk* product = _flyResourceChunk.get();
    _flyResourceChunk = Ref<ResourceChunk>();
    if (!product || !_resourceTable) {
        return;
    }
    product->ResourceType = _resourceType;
    // The cell is the one Exit chose when the flight began, so the product lands where its tween
    // took it.
    _resourceTable->GiveResouceByIndex(product, _cashFreeCell);
    _cashFreeCell = -1;
}

void Conveyor::Exit() {
    if (_capacity < 1 || !_resourceTable) {
        return;
    }
    Ref<ResourceChunk>& last = _resourceChunks.back();
    ResourceChunk* product = last.get();
    if (!product) {
        return;
    }
    // The index alone says whether a cell is free: a cell may lie at the world origin.
    const int cell = _resourceTable->GetFreeCellIndex();
    // With no free cell the product stays in the last slot and is tried again next tick, while the
    // others close up behind it.
    if (cell == -1) {
        return;
    }
    _cashFreeCell = cell;
    // last is a reference into the slots, so the product is copied out before the slot is cleared.
    _flyResourceChunk = last;
    last = Ref<ResourceChunk>();
    Tweens::DoMove(product->transform(), _resourceTable->GetFreeCellPosition(cell), _animDuration);
}

void Conveyor::Advance() {
    // Going from the end to the start lets a whole row move in one pass. With A, B and an empty
    // slot, B moves to slot 2, A to slot 1, and slot 0 is then free for a new product. From the
    // start, A would find B still in its way.
    for (int i = _capacity - 2; i >= 0; --i) {
        size_t slot = static_cast<size_t>(i);
        if (_resourceChunks[slot] && !_resourceChunks[slot + 1]) {
            _resourceChunks[slot + 1] = _resourceChunks[slot];
            _resourceChunks[slot] = Ref<ResourceChunk>();
        }
        if (i == 0 && !_resourceChunks[0]) {
            _resourceChunks[0] = Ref<ResourceChunk>(TakeFromSource());
        }
    }
    // Every product gets a tween to its slot, including those that did not move this tick.
    for (size_t slot = 0; slot < _resourceChunks.size(); ++slot) {
        if (ResourceChunk* product = _resourceChunks[slot].get()) {
            Tweens::DoMove(product->transform(), _points[slot]->position(), _animDuration).SetEase(Ease::InOutSine);
        }
    }
}

ResourceChunk* Conveyor::TakeFromSource() {
    ProductMaker* source = _source.get();
    // TakeProduct comes last because it takes a product from the maker; without a prefab container
    // the maker is left untouched.
    if (!_resourcePrefabsContainer || !source || !source->TakeProduct()) {
        return nullptr;
    }
    GameObject* go =
        Instantiate(_resourcePrefabsContainer->GetPrefabByType(_resourceType), _points[0]->position(), IdentityQuat());
    ResourceChunk* product = go ? go->GetComponent<ResourceChunk>() : nullptr;
    if (!product) {
        Log::Error("Conveyor " + gameObject()->name() + ": the template of " +
                   std::string(ResourceTypeName(_resourceType)) + " makes no ResourceChunk");
        // An object without a ResourceChunk would have no slot to hold it, so it is removed at
        // once.
        if (go) {
            Destroy(go);
        }
        return nullptr;
    }
    product->ResourceType = _resourceType;
    return product;
}

void Conveyor::Update() {
    if (!_conveyorMaterial) {
        return;
    }
    Vector2 offset = _conveyorMaterial->GetTextureOffset(StringsContainer::BaseMap);
    // The stripes repeat every unit of offset: wrapping keeps the float exact over a long game.
    offset.y = std::fmod(offset.y + Time::deltaTime() * _conveyorSpeed, 1.f);
    _conveyorMaterial->SetTextureOffset(StringsContainer::BaseMap, offset);
}

void Conveyor::OnApplicationFocus(bool hasFocus) {
    // Losing focus puts the stripes back to offset zero; Update scrolls on from there.
    if (!hasFocus && _conveyorMaterial) {
        _conveyorMaterial->SetTextureOffset(StringsContainer::BaseMap, Vector2(0.f));
    }
}

} // namespace meadow
