#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "game/production/BlenderStacker.h"
#include "game/resources/ResourceCollector.h"

#include <vector>

namespace meadow {

class BlenderShaker;
class Transform;

// The blender's intake: milk thrown from carried stacks flies into a 2 x 2-layer grid beside the
// blender, grows in and settles; the blender takes settled milk from the top. It counts only
// settled items, and hands nothing out while any milk is still arriving or growing.
class BlenderCollector : public ResourceCollector {
public:
    // Stores the shaker, lays out the slots and starts the intake, which runs from here on.
    void Init(BlenderShaker* blenderShaker);

    // At least one settled item, and none flying in or growing.
    bool CheckResourceAmount();
    // Takes the top settled item; the caller owns it from here. Null when none is settled.
    ResourceChunk* GetResource();
    bool IsFull() override;

    Routine FillingRoutine() override;
    void MoveResource(int i) override;
    void AddResource(ResourceChunk* resChunk) override;
    // The intake starts at Init; enabling the component again resumes it only after that.
    void OnEnable() override;
    void OnDisable() override;

    void Fields(FieldVisitor& f) override;

    // State for the inspector and tests.
    const std::vector<Ref<ResourceChunk>>& resourceChunksInStack() const { return _resourceChunksInStack; }
    int growingCount() const { return static_cast<int>(_animResources.size()); }
    // Slots taken: items stacked, growing and in flight to the collector.
    int Occupied() const;
    const BlenderStacker& blenderStacker() const { return _blenderStacker; }
    // For scenes built in code; files set them through Fields.
    void SetStackPoint(Transform* stackPoint) { _stackPoint = stackPoint; }
    void SetGrowth(const Vector3& milkScale, float scaleDuration);

protected:
    // The grid's own fields: stack point, slot offsets and the turn of the flight.
    void GridFields(FieldVisitor& f);

private:
    void Settle(const Ref<ResourceChunk>& item);
    void ReStack();
    // Items destroyed by someone else no longer hold a slot.
    void Prune();

    Vector3 _milkScale{1.f};
    float _scaleDuration = 0.2f;
    Transform* _stackPoint = nullptr;
    float _offsetBetweenStacksHorizontal = 0.5f;
    float _offsetBetweenStacksVertical = 0.5f;
    AnimationCurve _rotateCurve = AnimationCurve::Linear01();

    BlenderStacker _blenderStacker;
    Ref<BlenderShaker> _blenderShaker;
    std::vector<Ref<ResourceChunk>> _resourceChunksInStack;
    std::vector<Ref<ResourceChunk>> _animResources;
    RoutineHandle _intake;
    bool _initialised = false;
};

} // namespace meadow
