#pragma once

#include "engine/core/Fields.h"

#include <string>

namespace meadow {

class Transform;

// One entry of the tutorial's task list, set in the scene.
struct WalkthrougthTask {
    // Reward paid when the task is completed.
    int Money = 0;
    // Title shown in the task panel.
    std::string Text;
    // The place the task is about: the arrow points at it and the camera can fly there.
    Transform* CameraTarget = nullptr;

    void Fields(FieldVisitor& f) {
        f("Money", Money, Range(0, 1000000));
        f("Text", Text);
        f("CameraTarget", CameraTarget);
    }
};

} // namespace meadow
