#pragma once

namespace meadow {

// String constants shared by several subsystems.
class StringsContainer {
public:
    // Material texture property scrolled by the conveyor.
    static constexpr const char* BaseMap = "_BaseMap";
    // Skeleton node that holds a visitor's drink.
    static constexpr const char* LeftHandName = "mixamorig:LeftHand";
    // Settings key of the tutorial step; shared by all scenes.
    static constexpr const char* Tutor = "Tutor";
};

} // namespace meadow
