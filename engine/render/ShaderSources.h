#pragma once

#include "engine/render/ShaderKind.h"

#include <string>

namespace meadow {

// GLSL ES 3.0-style sources of the renderer's programs (the version line is added by Shader).
class ShaderSources {
public:
    static std::string SurfaceVertex(ShaderKind kind);
    // Without fog, where the kind has such a form (FoglessForm): its fragments only take the
    // colour lit at the vertices.
    static std::string SurfaceFragment(ShaderKind kind, bool fog = true);
    static bool FoglessForm(ShaderKind kind) { return kind == ShaderKind::Lit || kind == ShaderKind::Crop; }
    // Blob shadows and particles.
    static std::string SpotVertex();
    static std::string SpotFragment();
};

} // namespace meadow
