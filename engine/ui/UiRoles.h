#pragma once

#include "engine/core/GameObject.h"

#include <cstdint>

namespace meadow {

// Which UI parts a component is, remembered per dynamic type. Tree walks ask this of every component of every
// node each frame, and a dynamic_cast that fails its way through the class hierarchy is the slowest thing they
// would otherwise do.
class UiRoles {
public:
    static constexpr uint8_t RECT_TRANSFORM = 1;
    static constexpr uint8_t CANVAS = 2;
    static constexpr uint8_t CANVAS_GROUP = 4;
    static constexpr uint8_t RECT_MASK = 8;
    static constexpr uint8_t GRAPHIC = 16;
    static constexpr uint8_t RAYCASTER = 32;

    static uint8_t Of(const Component& c);

    // The first component of the object with the role, as T (the class the role stands for, or a base of it).
    template <class T> static T* Find(const GameObject* go, uint8_t role) {
        if (!go) {
            return nullptr;
        }
        for (const auto& c : go->components()) {
            if (Of(*c) & role) {
                return static_cast<T*>(c.get());
            }
        }
        return nullptr;
    }
};

} // namespace meadow
