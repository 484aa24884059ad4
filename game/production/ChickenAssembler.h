#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"

namespace meadow {

class Animator;
class ChickenBarn;
class ParticleEffect;
class ResourceCollector;
class Stacker;
class Transform;

// One chicken: eats rye from its trough at a fixed pace and, for every few items, pops and lays an
// egg that its barn rolls to the egg stack. Between meals it idles, pecks and wanders inside its
// rectangle.
class ChickenAssembler : public Behaviour {
public:
    static constexpr float POP_SPEED = 3.f;
    static constexpr float ARRIVAL_DISTANCE = 0.5f;
    static constexpr float TURN_SPEED = 5.f;
    static constexpr float EAT_TIMER_MIN = 0.5f;
    static constexpr float EAT_TIMER_MAX = 1.5f;

    const int EAT_HASH;
    const int IS_MOVING_HASH;

    ChickenAssembler();

    void OnEnable() override;
    void OnDisable() override;

    // A point inside the wandering rectangle at the chicken's height.
    Vector3 GetRandomChickenPoint() const;

    int assembledResources() const { return _assembledResources; }
    ResourceCollector* resourcesToAssemble() const { return _resourcesToAssemble; }
    Stacker* stacker() const { return _stacker; }
    ChickenBarn* chickenBarn() const { return _chickenBarn; }
    // For scenes built in code; files set them through Fields.
    void Configure(ResourceCollector* feeder, Stacker* stacker, ChickenBarn* chickenBarn, Template eggTemplate,
                   Transform* eggSpawnPoint, Transform* startEggPoint);
    void SetWandering(Transform* chicken, Transform* chickenMesh, Transform* luBound, Transform* rdBound,
                      Animator* animator);

    void Fields(FieldVisitor& f) override;

private:
    Routine FillingRoutine();
    Routine ChickenMovement();
    Routine ChickenPopAnimation();
    void CreateEggAndMoveIt();

    int _resourcesAmountToCreateNew = 3;
    ResourceCollector* _resourcesToAssemble = nullptr;
    Stacker* _stacker = nullptr;
    float _timeBetweenAssemble = 0.025f;
    ChickenBarn* _chickenBarn = nullptr;
    Template _eggTemplate;
    Transform* _eggSpawnPoint = nullptr;
    Transform* _startEggPoint = nullptr;
    Transform* _chickenLUBound = nullptr;
    Transform* _chickenRDBound = nullptr;
    Transform* _chicken = nullptr;
    Transform* _chickenMesh = nullptr;
    Animator* _chickenAnimator = nullptr;
    AnimationCurve _chickenPopScaleCurve;
    ParticleEffect* _featherBurst = nullptr;
    float _movementSpeed = 1.f;
    float _idleTime = 6.f;

    int _assembledResources = 0;
    RoutineHandle _filling;
    RoutineHandle _movement;
    // Pops overlap when eggs come fast; all of them scale from the mesh's resting size, or the
    // chicken would keep the size a later pop started from.
    int _popsRunning = 0;
    Vector3 _popRestScale{1.f};
};

} // namespace meadow
