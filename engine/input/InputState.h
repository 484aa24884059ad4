#pragma once

#include "engine/input/Input.h"

#include <array>
#include <vector>

namespace meadow {

// Storage shared by Input (reads) and InputFeed (writes). Not for use outside engine/input.
struct InputState {
    static constexpr size_t KEY_COUNT = static_cast<size_t>(Key::Count);

    std::array<bool, KEY_COUNT> held{};
    std::array<bool, KEY_COUNT> down{};
    std::array<bool, KEY_COUNT> up{};
    std::vector<PointerState> pointers;
    glm::vec2 mousePosition{0.0f};
    bool gamepadConnected = false;
    std::array<float, static_cast<size_t>(PadAxis::Count)> gamepadAxes{};
    int screenWidth = Input::DEFAULT_SCREEN_WIDTH;
    int screenHeight = Input::DEFAULT_SCREEN_HEIGHT;

    static InputState& Get();
};

} // namespace meadow
