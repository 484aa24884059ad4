#pragma once

#include <string>

namespace meadow {

class Scene;

// A scene file built a part at a time, so that a load spreads over frames. The parts are built
// apart from any scene; Finish hands the finished objects over at once, so a failure at any step
// leaves nothing behind.
class SceneBuild {
public:
    virtual ~SceneBuild() = default;

    // Builds the next part; false with a message when the file is broken, after which the build
    // is dead.
    virtual bool Step(std::string& error) = 0;
    virtual bool done() const = 0;
    // The share of the steps done, 0..1.
    virtual float progress() const = 0;
    // Moves the built objects into the scene; the caller holds its construction open, so nothing
    // wakes before activation. Only once done.
    virtual void Finish(Scene& into) = 0;
};

} // namespace meadow
