#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace meadow {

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
