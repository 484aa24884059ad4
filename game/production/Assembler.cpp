/*
 * Runs a loop that takes single items from a feeder and, for each full batch, creates one product
 * in a stack. The loop lives from OnEnable to OnDisable, but the count of items taken is a field,
 * so a part-filled batch survives a pause.
 */
#include "game/production/Assembler.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "game/audio/SoundBank.h"
#include "game/resources/ResourceCollector.h"
#include "game/resources/Stacker.h"

namespace meadow {

MEADOW_COMPONENT(Assembler);

void Assembler::Fields(FieldVisitor& f) {
    f("_resourcesAmountToCreateNew", _resourcesAmountToCreateNew, Range(1, 1000));
    f("_resourcesToAssemble", _resourcesToAssemble);
    f("_stacker", _stacker);
    f("_timeBetweenAssemble", _timeBetweenAssemble, Range(0.0, 60.0));
}

void Assembler::Configure(ResourceCollector* feeder, Stacker* stacker, int resourcesAmountToCreateNew,
                          float timeBetweenAssemble) {
    _resourcesToAssemble = feeder;
    _stacker = stacker;
    _resourcesAmountToCreateNew = resourcesAmountToCreateNew;
    _timeBetweenAssemble = timeBetweenAssemble;
}

void Assembler::OnEnable() {
    // Ends a loop that may still be running, so that two never draw on the feeder at once.
    StopRoutine(_filling);
    _filling = StartRoutine(FillingRoutine());
}

void Assembler::OnDisable() {
    StopRoutine(_filling);
}

Routine Assembler::FillingRoutine() {
    // Stalls opened together do not produce in step.
    const float startDelay = Random::Range(0.f, static_cast<float>(_resourcesAmountToCreateNew));
    // The batch size serves as the upper bound in seconds: anything from 0 to 3 s with the default
    // of 3.
    co_await WaitSeconds{startDelay};
    // Watched through their life flags: a feeder or stack destroyed before this stall stops it.
    Ref<ResourceCollector> feeder = _resourcesToAssemble;
    // Feeder and stack are read once per run of the loop, so a later Configure takes effect only
    // after the next enable.
    Ref<Stacker> stack = _stacker;
    while (true) {
        ResourceCollector* from = feeder.get();
        Stacker* to = stack.get();
        // RemoveResource stands last in the condition, so no item is used up when the stack is
        // missing or full.
        if (to && from && !to->IsFull() && from->RemoveResource(1, true)) {
            _assembledResources += 1;
            if (_assembledResources >= _resourcesAmountToCreateNew) {
                _assembledResources = 0;
                to->CreateNewResource();
                SoundBank::PlayAt(GameSound::Moo, transform()->position());
            }
        }
        co_await WaitSeconds{_timeBetweenAssemble};
    }
}

} // namespace meadow
