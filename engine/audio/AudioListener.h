#pragma once

#include "engine/core/Behaviour.h"

namespace meadow {

// The ears of the scene, usually on the camera: positional sounds are heard from its object's
// position and sideways along its right axis. The last one enabled is the current one. The app's
// loss of focus pauses all sound until focus comes back.
class AudioListener : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationFocus(bool hasFocus) override;
};

} // namespace meadow
