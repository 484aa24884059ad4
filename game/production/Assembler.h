#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace meadow {

class ResourceCollector;
class Stacker;

// One cow stall: takes items out of its feeder at a fixed pace and, for every few of them, puts one
// product into the barn's output stack. Nothing is taken while the stack is full, so the feeder
// fills up and then refuses further items.
class Assembler : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;

    int assembledResources() const { return _assembledResources; }
    ResourceCollector* resourcesToAssemble() const { return _resourcesToAssemble; }
    Stacker* stacker() const { return _stacker; }
    // For scenes built in code; files set them through Fields.
    void Configure(ResourceCollector* feeder, Stacker* stacker, int resourcesAmountToCreateNew = 3,
                   float timeBetweenAssemble = 0.025f);

    void Fields(FieldVisitor& f) override;

private:
    Routine FillingRoutine();

    int _resourcesAmountToCreateNew = 3;
    ResourceCollector* _resourcesToAssemble = nullptr;
    Stacker* _stacker = nullptr;
    float _timeBetweenAssemble = 0.025f;
    int _assembledResources = 0;
    RoutineHandle _filling;
};

} // namespace meadow
