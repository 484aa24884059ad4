#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "game/resources/ResourceType.h"
#include "game/tutorial/ITutorEventsExecutor.h"

#include <vector>

namespace meadow {

class BackStacker;
class ResourceChunk;
class ResourcePrefabsContainer;
class Text;

// The output pile of a production building: up to width x height x depth items in a fixed grid
// next to the stack point. New items appear with a scale-and-turn animation; every sixth frame
// all ready items in reach go to each carried stack in the trigger volume, as many as fit.
// Raises 4 (CollectMilk) or 14 (CollectEggs) when a hand-over starts with milk or eggs.
class Stacker : public Behaviour, public ITutorEventsExecutor {
public:
    static constexpr int HAND_OVER_FRAMES = 6;
    static constexpr float APPEAR_START_ANGLE = 45.f;
    static constexpr const char* DUPLICATE_WARNING = "SOMETHING WRONG WITH TRIGGERS";

    int Capacity() const { return _width * _height * _depth; }

    // Adds one item of the stack's kind in the lowest empty slot. Producers test IsFull first.
    void CreateNewResource();
    bool IsFull() const { return _currentResourceAmount >= Capacity(); }
    bool CheckAvailabilityResources() const { return _currentResourceAmount > 0; }
    void AddStacker(BackStacker* stacker);
    void RemoveStacker(BackStacker* stacker);
    void SetTextValue(int currentAmount, int capacity);

    // World position of slot i for an item of the given world scale.
    Vector3 SlotPosition(int i, const Vector3& itemScale) const;

    // For scenes built in code; files set them through Fields.
    void Configure(ResourcePrefabsContainer* resourcePrefabs, meadow::ResourceType to, Transform* stackPoint);
    void SetGrid(int width, int height, int depth);

    // State for the inspector and tests.
    const std::vector<Ref<ResourceChunk>>& resources() const { return _resources; }
    bool IsUsable(int slot) const { return _isUsableMap.at(static_cast<size_t>(slot)); }
    int currentResourceAmount() const { return _currentResourceAmount; }
    const std::vector<Ref<BackStacker>>& backstackersInRange() const { return _backstackersInRange; }
    meadow::ResourceType resourceType() const { return _to; }

    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void Update() override;

private:
    void AddResourcesToBackpack(BackStacker* backStacker, std::vector<ResourceChunk*>& resourcesToAdd);
    void RemoveResource(ResourceChunk* resChunk);
    void HandOver();
    Routine PlayAppearAnimation(int resID);

    ResourcePrefabsContainer* _resourcePrefabs = nullptr;
    meadow::ResourceType _to = meadow::ResourceType::Milk;
    Transform* _stackPoint = nullptr;
    Text* _amountText = nullptr;
    int _width = 4;
    int _height = 3;
    int _depth = 4;
    AnimationCurve _sacleCurve;
    AnimationCurve _rotationCurve;
    float _animationDuration = 0.3f;
    float _resourceOffset = 0.4f;
    float _distanceToCollect = 1.5f;

    std::vector<Ref<BackStacker>> _backstackersInRange;
    std::vector<Ref<ResourceChunk>> _resources;
    std::vector<bool> _isUsableMap;
    // The scale each slot's item appears to, so an appearance cut short can be finished.
    std::vector<Vector3> _endScales;
    int _currentResourceAmount = 0;
};

} // namespace meadow
