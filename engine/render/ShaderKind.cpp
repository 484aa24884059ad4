/*
 * Maps shader kinds to names and back through one table indexed by enum value, so its order must
 * match the enum's.
 */
#include "engine/render/ShaderKind.h"

#include <strings.h>

namespace meadow {

namespace {
const char* const NAMES[] = {"Lit", "Crop", "Belt", "Unlit", "Water"};
}

const char* ShaderKindName(ShaderKind kind) {
    auto i = static_cast<size_t>(kind);
    return i < static_cast<size_t>(ShaderKind::Count) ? NAMES[i] : "lit";
}

// On an unknown name, out keeps its value.
bool ShaderKindFromName(const std::string& name, ShaderKind& out) {
    for (size_t i = 0; i < static_cast<size_t>(ShaderKind::Count); ++i) {
        if (strcasecmp(name.c_str(), NAMES[i]) == 0) {
            out = static_cast<ShaderKind>(i);
            return true;
        }
    }
    return false;
}

} // namespace meadow
