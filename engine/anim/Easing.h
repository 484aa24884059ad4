#pragma once

#include "engine/anim/Ease.h"

#include <optional>
#include <string_view>

namespace meadow {

class Easing {
public:
    static constexpr float DEFAULT_OVERSHOOT = 1.70158f;
    static constexpr int COUNT = static_cast<int>(Ease::InOutBounce) + 1;

    // Eased fraction for t in 0..1 (t is clamped). Every ease maps 0 to 0 and 1 to 1; the Back
    // and Elastic kinds leave 0..1 in between. overshoot only affects the Back kinds.
    static float Evaluate(Ease ease, float t, float overshoot = DEFAULT_OVERSHOOT);

    // The ease of tweens that name none. OutQuad unless the settings choose another.
    static Ease DefaultEase();
    static void SetDefaultEase(Ease ease);

    // Names as files write them: the enumerator's name ("OutBack").
    static const char* Name(Ease ease);
    static std::optional<Ease> FromName(std::string_view name);
};

} // namespace meadow
