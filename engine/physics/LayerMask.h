#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace meadow {

// A set of layers as bits (bit i for layer i), with the name look-ups of the physics settings.
struct LayerMask {
    uint32_t value = 0;

    static constexpr uint32_t ALL = 0xFFFFFFFFu;

    bool Contains(int layer) const { return layer >= 0 && layer < 32 && ((value >> layer) & 1u); }

    // Index of a named layer, or -1 when the settings name no such layer.
    static int NameToLayer(const std::string& name);
    // Name of a layer, or "" when it has none.
    static std::string LayerToName(int layer);
    // Mask of the named layers; unknown names add nothing.
    static uint32_t GetMask(std::initializer_list<std::string> names);
    template <class... Names> static uint32_t GetMask(const Names&... names) {
        return GetMask({std::string(names)...});
    }
};

} // namespace meadow
