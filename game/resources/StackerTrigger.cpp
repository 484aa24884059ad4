/*
 * Passes trigger enter and exit events on to the Stacker found by a parent lookup, but only for
 * colliders whose own object carries a BackStacker.
 */
#include "game/resources/StackerTrigger.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/resources/BackStacker.h"
#include "game/resources/Stacker.h"

namespace meadow {

MEADOW_COMPONENT(StackerTrigger);

void StackerTrigger::Start() {
    Parent();
}

Stacker* StackerTrigger::Parent() {
    // A trigger pair can be reported before this component's first frame.
    if (!_parentStacker) {
        // The lookup repeats on each call until it finds a Stacker; from then on the stored
        // pointer is used.
        _parentStacker = GetComponentInParent<Stacker>();
    }
    return _parentStacker;
}

void StackerTrigger::OnTriggerEnter(Collider& other) {
    BackStacker* stacker = other.gameObject()->GetComponent<BackStacker>();
    Stacker* parent = Parent();
    if (stacker && parent) {
        parent->AddStacker(stacker);
    }
}

void StackerTrigger::OnTriggerExit(Collider& other) {
    BackStacker* stacker = other.gameObject()->GetComponent<BackStacker>();
    Stacker* parent = Parent();
    if (stacker && parent) {
        parent->RemoveStacker(stacker);
    }
}

} // namespace meadow
