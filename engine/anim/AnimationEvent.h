#pragma once

#include <string>

namespace meadow {

class FieldVisitor;

// An event of an animator's cycle as files declare it: call `method` when `cycle` passes `phase`.
struct AnimationEvent {
    std::string cycle;
    float phase = 0.0f;
    std::string method;

    void Fields(FieldVisitor& f);
};

} // namespace meadow
