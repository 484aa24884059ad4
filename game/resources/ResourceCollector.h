#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/resources/ResourceType.h"

#include <vector>

namespace meadow {

class BackStacker;
class ResourceChunk;
class Text;

// A receiving point (feeder, trough, intake): pulls items of the accepted kinds off every carried
// stack in its trigger volume, flies them to itself and counts what has arrived, up to a capacity
// that production consumes from. Derived collectors override the virtual hooks, declared in the
// order of their slots.
//
// The base keeps nothing of an item once it is counted: it destroys it on landing. Collectors
// that show their items (a grid of slots) count with CountResource and keep them.
class ResourceCollector : public Behaviour {
public:
    void Start() override;
    void OnEnable() override;
    // Fill-level hook, 0..1; the base shows nothing.
    virtual void UpdateVisual(float percentage);
    // The intake: one item from each stack in range per pass, while not full.
    virtual Routine FillingRoutine();
    void Update() override;
    // Advances the flight of flying item i.
    virtual void MoveResource(int i);
    // An item's flight has ended.
    virtual void AddResource(ResourceChunk* resChunk);
    // Consumption by production; false (and nothing changed) when the count is below 1.
    virtual bool RemoveResource(int amount, bool isNeedUpdateText);
    virtual int GetResourceAmount();
    // Count and flights together have reached the capacity.
    virtual bool IsFull();

    int GetEmptyCellForResource() const;
    meadow::ResourceType GetResourceType() const;
    // Whether it takes items of that kind.
    bool Accepts(meadow::ResourceType type) const;
    void SetAmountText(int amount);

    void OnDisable() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void Fields(FieldVisitor& f) override;

    // For scenes built in code; files set them through Fields.
    void SetResourceTypes(std::vector<meadow::ResourceType> types) { _resourceTypes = std::move(types); }
    void SetCapacity(int capacity) { _capacity = capacity; }
    void SetAmountTextLabel(Text* text) { _amountText = text; }

    // State for the inspector and tests.
    int capacity() const { return _capacity; }
    const std::vector<Ref<BackStacker>>& backpacksInRange() const { return _backpacksInRange; }
    const std::vector<Ref<ResourceChunk>>& flyingResources() const { return _flyingResources; }
    int landedCount() const { return _landedCount; }

protected:
    // Counts an arrived item, shows the new fill level and rewrites the label; keeps the item.
    void CountResource();
    int FlyingCount() const { return static_cast<int>(_flyingResources.size()); }

    AnimationCurve _yFlyingCurve;
    Text* _amountText = nullptr;
    float _maxHeight = 1.f;
    float _timeToFly = 1.f;
    float _timeBetweenThrowing = 0.025f;
    std::vector<meadow::ResourceType> _resourceTypes;
    int _capacity = 10;
    std::vector<Ref<BackStacker>> _backpacksInRange;
    std::vector<Ref<ResourceChunk>> _flyingResources;
    int _resourceAmount = 0;

private:
    void TakeFrom(BackStacker* stacker);

    RoutineHandle _filling;
    int _landedCount = 0;
};

} // namespace meadow
