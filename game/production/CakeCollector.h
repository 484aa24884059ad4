#pragma once

#include "game/production/BlenderCollector.h"

namespace meadow {

// One ingredient's intake beside the bakery: the blender intake's 2 x 2-layer grid, where items
// settle the moment they land (no growth). It lays out its slots and starts taking items each time
// it is enabled, so it needs no Init from its restaurant.
class CakeCollector : public BlenderCollector {
public:
    CakeCollector();

    // Lays out the slots for the capacity and starts the intake.
    void Init();
    void OnEnable() override;
    void Fields(FieldVisitor& f) override;
};

} // namespace meadow
