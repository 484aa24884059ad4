#include "engine/render/Light.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/SceneLighting.h"

#include <algorithm>

namespace meadow {

MEADOW_COMPONENT(Light);

namespace {
std::vector<Light*>& Enabled() {
    static std::vector<Light*> list;
    return list;
}
} // namespace

void Light::ApplyTo(SceneLighting& lighting) const {
    lighting.sunDirection = transform()->forward();
    lighting.sunColor = Color(Vector3(_color) * _intensity, 1.f);
}

void Light::Fields(FieldVisitor& f) {
    f("_color", _color);
    f("_intensity", _intensity);
}

void Light::OnEnable() {
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) {
        Enabled().push_back(this);
    }
}

void Light::OnDisable() {
    std::erase(Enabled(), this);
}

Light::~Light() {
    std::erase(Enabled(), this);
}

Light* Light::sun() {
    return Enabled().empty() ? nullptr : Enabled().front();
}

} // namespace meadow
