#pragma once

#include "engine/core/Behaviour.h"

#include <string>

namespace meadow {

class Animator;

// A visitor's animator parameters by the names its controller binds: "Move" and "Sitting" (bools),
// "Landing" (trigger) and the carrying pose on layer 1.
class VisitorAnimationController : public Behaviour {
public:
    static const int MOVE_HASH;
    static const int LANDING_HASH;
    static const int SITTING_HASH;
    static constexpr int CARRY_LAYER = 1;

    // Takes the first animator on its object or below and gives it the controller.
    void Init();
    Animator* animator() const { return _animator; }

    void Landing();
    void SetMoveValue(bool value);
    void SetSittingValue(bool value);
    void SetCarryLayer(float value);

    void Fields(FieldVisitor& f) override;

private:
    std::string _animatorController = "Visitor";
    Animator* _animator = nullptr;
};

} // namespace meadow
