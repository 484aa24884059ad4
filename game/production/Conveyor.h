#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/resources/ResourceType.h"

#include <vector>

namespace meadow {

class Material;
class ProductMaker;
class ResourceChunk;
class ResourcePrefabsContainer;
class ResourceTable;
class Transform;

// A belt from a producer to a serving table. Every tick it hands the product that flew off the
// belt to its table cell, flies the product on the last slot to the table's first free cell, moves
// every product one slot forward where the slot ahead is free and takes one new product from the
// source into the entry slot. The belt's stripes scroll all the while.
class Conveyor : public Behaviour {
public:
    static constexpr float ANIM_SHARE = 0.9f;

    // Store the collaborators with the product source (a blender or a bakery), empty the belt and
    // start the ticks.
    void Init(ResourcePrefabsContainer* resourcePrefabsContainer, ProductMaker* source, ResourceTable* resourceTable);
    // Every slot holds a product.
    bool IsFull() const;

    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void Fields(FieldVisitor& f) override;

    // State for the inspector and tests.
    const std::vector<Ref<ResourceChunk>>& resourceChunks() const { return _resourceChunks; }
    ResourceChunk* flyResourceChunk() const { return _flyResourceChunk.get(); }
    int cashFreeCell() const { return _cashFreeCell; }
    float movingDuration() const { return _movingDuration; }
    // For scenes built in code; files set them through Fields.
    void Configure(meadow::ResourceType resourceType, std::vector<Transform*> points, float movingDuration,
                   Material* conveyorMaterial = nullptr, float conveyorSpeed = 0.f);

private:
    Routine TimerForMoving();
    void HandOver();
    void Exit();
    void Advance();
    // The source's product, made from the catalogue's template at the entry slot; null when the
    // source has none.
    ResourceChunk* TakeFromSource();

    meadow::ResourceType _resourceType = meadow::ResourceType::MilkShake;
    Material* _conveyorMaterial = nullptr;
    float _movingDuration = 1.f;
    float _conveyorSpeed = 0.5f;
    std::vector<Transform*> _points;

    ResourcePrefabsContainer* _resourcePrefabsContainer = nullptr;
    Ref<ProductMaker> _source;
    ResourceTable* _resourceTable = nullptr;
    std::vector<Ref<ResourceChunk>> _resourceChunks;
    Ref<ResourceChunk> _flyResourceChunk;
    float _animDuration = 0.9f;
    int _capacity = 0;
    int _cashFreeCell = -1;
    RoutineHandle _ticks;
};

} // namespace meadow
