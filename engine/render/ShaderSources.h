#pragma once

#include "engine/render/ShaderKind.h"

#include <string>

namespace meadow {

// GLSL ES 3.0-style sources of the renderer's programs (the version line is added by Shader).
class ShaderSources {
public:
    static std::string SurfaceVertex(ShaderKind kind);
    static std::string SurfaceFragment(ShaderKind kind);
    // Blob shadows and particles.
    static std::string SpotVertex();
    static std::string SpotFragment();
};

} // namespace meadow
