#pragma once

#include "engine/core/Component.h"

namespace meadow {

class Stacker;

// The trigger volume of an output stack, on a descendant of its object: reports carried stacks
// entering and leaving.
class StackerTrigger : public Component {
public:
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    Stacker* parentStacker() const { return _parentStacker; }

private:
    Stacker* Parent();

    Stacker* _parentStacker = nullptr;
};

} // namespace meadow
