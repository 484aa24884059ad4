/*
 * Turns changes of activity into paired OnEnable and OnDisable calls, and keeps a process-wide
 * table of the frame hooks declared for each component type.
 */
#include "engine/core/Component.h"

#include "engine/core/ComponentIndex.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

#include <unordered_map>

namespace meadow {

namespace {
// Built on first use, because component registrations fill it during static initialization, whose
// order across source files is not fixed.
std::unordered_map<std::type_index, uint8_t>& DeclaredHooks() {
    static std::unordered_map<std::type_index, uint8_t> table;
    return table;
}
} // namespace

Component::~Component() {
    // The derived part is already destroyed here, so Remove relies on the entry and slot numbers
    // stored in the component, not on its type.
    if (_index) {
        _index->Remove(this);
    }
}

void Component::DeclareFrameHooks(std::type_index type, uint8_t hooks) {
    DeclaredHooks().insert_or_assign(type, hooks);
}

uint8_t Component::DeclaredFrameHooks(std::type_index type) {
    auto it = DeclaredHooks().find(type);
    return it == DeclaredHooks().end() ? ALL_HOOKS : it->second;
}

Transform* Component::transform() const {
    return _gameObject->transform();
}

bool Component::isActiveAndEnabled() const {
    return _gameObject && _gameObject->activeInHierarchy() && IsEnabledSelf() && !_destroyRequested;
}

void Component::RefreshEnabledState() {
    if (!_awoken) {
        return;
    }
    bool shouldBeEnabled = _gameObject->activeInHierarchy() && IsEnabledSelf();
    if (shouldBeEnabled && !_enabledDelivered) {
        // Set before the hook runs, so an OnEnable that disables its own component re-enters here
        // and gets its OnDisable at once.
        _enabledDelivered = true;
        OnEnable();
        if (!_started && !_startQueued) {
            if (Runtime* rt = Runtime::Current()) {
                rt->QueueStart(this);
            }
        }
    } else if (!shouldBeEnabled && _enabledDelivered) {
        _enabledDelivered = false;
        OnDisable();
    }
}

} // namespace meadow
