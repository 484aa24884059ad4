#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/tutorial/ITutorEventsExecutor.h"

#include <vector>

namespace meadow {

class BlenderCollector;
class BlenderShaker;
class ParticleEffect;
class ResourceChunk;
class Transform;

// Takes settled milk from its intake one item at a time, flies it into the bowl and turns each
// milk into one milkshake at a fixed pace; the milkshakes wait here for the conveyor. Raises 5
// (PourMilk) when milk drops into a bowl that holds no unblended milk.
class Blender : public Behaviour, public ITutorEventsExecutor {
public:
    static constexpr float FORCE_SHAKE_SHARE = 0.9f;

    // Stores both and starts the intake and the blending, which run from here on.
    void Init(BlenderCollector* blenderCollector, BlenderShaker* blenderShaker);
    // Takes one milkshake; false, and nothing changed, when none is ready.
    bool GetMilkShake();
    // Milk, milkshakes and milk in flight together have reached the capacity.
    bool IsFull() const;

    void Update() override;
    void OnEnable() override;
    void Fields(FieldVisitor& f) override;

    // State for the inspector and tests.
    int milkAmount() const { return _milkAmount; }
    int milkshakeAmount() const { return _milkshakeAmount; }
    int flyingCount() const { return static_cast<int>(_flyingResources.size()); }
    ParticleEffect* particle() const { return _particle; }
    // For scenes built in code; files set them through Fields.
    void Configure(Transform* finishPoint, int capacity, float timeBetweenFilling, float timeBetweenAssemble,
                   float timeToFly);

private:
    Routine FillingRoutine();
    Routine AssembleRoutine();
    void StartRoutines();
    void MoveResource(ResourceChunk* chunk);
    void AddResource(ResourceChunk* chunk);

    ParticleEffect* _particle = nullptr;
    AnimationCurve _yFlyingCurve;
    float _maxHeight = 1.f;
    AnimationCurve _rotationCurve = AnimationCurve::Linear01();
    Transform* _finishPoint = nullptr;
    float _timeBetweenFilling = 0.3f;
    float _timeBetweenAssemble = 1.f;
    float _timeToFly = 0.5f;
    int _capacity = 6;

    BlenderCollector* _blenderCollector = nullptr;
    BlenderShaker* _blenderShaker = nullptr;
    std::vector<Ref<ResourceChunk>> _flyingResources;
    int _milkAmount = 0;
    int _milkshakeAmount = 0;
    RoutineHandle _filling;
    RoutineHandle _assembling;
    bool _initialised = false;
};

} // namespace meadow
