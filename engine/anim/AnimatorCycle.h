#pragma once

#include <string>

namespace meadow {

class FieldVisitor;

// A cycle of an animator as files declare it: turns per second per unit of the driver parameter.
struct AnimatorCycle {
    std::string name;
    std::string driver = "Speed";
    float rate = 1.0f;

    void Fields(FieldVisitor& f);
};

} // namespace meadow
