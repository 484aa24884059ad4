/*
 * Keeps a list of enabled directional lights for each runtime and offers the front one as the sun.
 * Enabling appends a light; disabling or destroying it takes it out, so the list holds no dead
 * pointers.
 */
#include "engine/render/Light.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/RuntimeLocal.h"
#include "engine/render/SceneLighting.h"

#include <algorithm>

namespace meadow {

MEADOW_COMPONENT(Light);

namespace {
// The enabled lights of a runtime, in the order they were enabled.
struct EnabledLights {
    std::vector<Light*> list;
};
void Unlist(Light* light) {
    if (EnabledLights* enabled = RuntimeLocalIfAny<EnabledLights>()) {
        std::erase(enabled->list, light);
    }
}
} // namespace

void Light::ApplyTo(SceneLighting& lighting) const {
    lighting.sunDirection = transform()->forward();
    // Intensity scales only red, green and blue: the default colour at 0.52 gives (0.52, 0.494,
    // 0.442), with alpha fixed at 1.
    lighting.sunColor = Color(Vector3(_color) * _intensity, 1.f);
}

void Light::Fields(FieldVisitor& f) {
    f("_color", _color);
    f("_intensity", _intensity);
}

void Light::OnEnable() {
    auto& list = RuntimeLocal<EnabledLights>()->list;
    // Enabling twice keeps the light's place and adds no duplicate.
    if (std::find(list.begin(), list.end(), this) == list.end()) {
        list.push_back(this);
    }
}

void Light::OnDisable() {
    Unlist(this);
}

Light::~Light() {
    Unlist(this);
}

// When the front light is disabled, the next in line takes over; enabled again, it joins at the
// back.
Light* Light::sun() {
    EnabledLights* enabled = RuntimeLocalIfAny<EnabledLights>();
    return enabled && !enabled->list.empty() ? enabled->list.front() : nullptr;
}

} // namespace meadow
