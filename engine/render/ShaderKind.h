#pragma once

#include "engine/core/Fields.h"

#include <cstdint>
#include <string>

namespace meadow {

// The shader a material is drawn with.
// Lit: the default surface lit by the sun and sky.
// Crop: grows plants by "_GrowthPercent" and bends them away from "_PlayerPosition" (and "_DogPosition").
// Belt: stripes scrolled by the texture offset of "_BaseMap".
// Unlit: flat colour. Water: animated ripples.
enum class ShaderKind : uint8_t { Lit = 0, Crop, Belt, Unlit, Water, Count };
MEADOW_ENUM_NAMES(ShaderKind, "Lit", "Crop", "Belt", "Unlit", "Water")

const char* ShaderKindName(ShaderKind kind);
// Case-insensitive; false for an unknown name.
bool ShaderKindFromName(const std::string& name, ShaderKind& out);

} // namespace meadow
