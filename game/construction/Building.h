#pragma once

#include "engine/core/Behaviour.h"

namespace meadow {

class UIController;

// Base of constructions that need the user interface once built. The purchase zone hands the
// panel controller over when it builds the construction.
class Building : public Behaviour {
public:
    void Init(UIController* ui);
    void SetUI(UIController* ui) { _ui = ui; }
    virtual void PersonalInit() {}

    UIController* ui() const { return _ui; }

protected:
    UIController* _ui = nullptr;
};

} // namespace meadow
