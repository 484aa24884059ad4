/*
 * Resolves layer names and masks through the physics settings in force, so the answers follow the
 * latest SetCurrent call.
 */
#include "engine/physics/LayerMask.h"

#include "engine/physics/PhysicsSettings.h"

namespace meadow {

int LayerMask::NameToLayer(const std::string& name) {
    return PhysicsSettings::Current().NameToLayer(name);
}

std::string LayerMask::LayerToName(int layer) {
    const auto& layers = PhysicsSettings::Current().layers;
    return layer >= 0 && layer < static_cast<int>(layers.size()) ? layers[layer] : std::string();
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string> names) {
    uint32_t mask = 0;
    for (const std::string& name : names) {
        int layer = NameToLayer(name);
        if (layer >= 0) {
            // Layer 3 sets bit 3, value 8; a repeated name sets the same bit again.
            mask |= 1u << layer;
        }
    }
    return mask;
}

} // namespace meadow
