#pragma once

#include "engine/render/ShaderKind.h"

#include <string>

namespace meadow {

// GLSL ES 3.0-style sources of the renderer's programs (the version line is added by Shader).
class ShaderSources {
public:
    static std::string SurfaceVertex(ShaderKind kind);
    static std::string SurfaceFragment(ShaderKind kind);
    static std::string ShadowVertex();
    static std::string ShadowFragment();
    static std::string ParticleVertex();
    static std::string ParticleFragment();
};

} // namespace meadow
