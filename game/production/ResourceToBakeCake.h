#pragma once

#include "engine/core/Fields.h"
#include "game/resources/ResourceType.h"

namespace meadow {

// One ingredient of the bakery's recipe: its kind, how many one cake needs, and what has arrived
// toward the current cake and is still on its way. Arrived plus on the way never passes the amount,
// so an item in flight when a cake is baked belongs to the next cake.
struct ResourceToBakeCake {
    meadow::ResourceType ResourceType = meadow::ResourceType::Eggs;
    int Amount = 1;

    // Arrived and on the way together cover the amount.
    bool IsFull() const { return _count + _flyingResourcesCount >= Amount; }
    void AddFlyingResource() { _flyingResourcesCount += 1; }
    // An item on its way has arrived.
    void AddResource() {
        _count += 1;
        _flyingResourcesCount -= 1;
    }
    // An item on its way was lost before it arrived (destroyed by someone else).
    void LoseFlyingResource() { _flyingResourcesCount -= 1; }
    bool CheckCount() const { return _count >= Amount; }
    void Bake() { _count = 0; }
    int GetCount() const { return _count; }
    int GetFlyingCount() const { return _flyingResourcesCount; }

    void Fields(FieldVisitor& f) {
        f("ResourceType", ResourceType);
        f("Amount", Amount, Range(1, 1000));
    }

private:
    int _count = 0;
    int _flyingResourcesCount = 0;
};

} // namespace meadow
