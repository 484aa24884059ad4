/*
 * Turns the trigger callbacks of a collider into enter and exit calls on the Field above it in the
 * hierarchy. Both callbacks look for a GrassCutter on the other collider's own object and ignore
 * the pair when either the cutter or the field is missing.
 */
#include "game/fields/FieldTrigger.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/fields/Field.h"
#include "game/fields/GrassCutter.h"

namespace meadow {

MEADOW_COMPONENT(FieldTrigger);

void FieldTrigger::Start() {
    Parent();
}

Field* FieldTrigger::Parent() {
    // A trigger pair can be reported before this component's first frame.
    if (!_parentField) {
        // A failed search leaves the pointer null, so the next call searches again.
        _parentField = GetComponentInParent<Field>();
    }
    return _parentField;
}

void FieldTrigger::OnTriggerEnter(Collider& other) {
    GrassCutter* cutter = other.gameObject()->GetComponent<GrassCutter>();
    Field* field = Parent();
    if (cutter && field) {
        field->CharacterEnter(cutter);
    }
}

void FieldTrigger::OnTriggerExit(Collider& other) {
    GrassCutter* cutter = other.gameObject()->GetComponent<GrassCutter>();
    Field* field = Parent();
    if (cutter && field) {
        field->CharacterExit(cutter);
    }
}

} // namespace meadow
