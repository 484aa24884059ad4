#pragma once

#include "engine/core/Runtime.h"
#include "engine/input/ScriptedInput.h"

namespace meadow {

// Feeds a ScriptedInput at the input phase of every frame, for headless runs, tests and the bot.
class ScriptedInputSystem : public ISystem {
public:
    ScriptedInput script;

    void PollInput() override;
    const char* profileName() const override { return "input"; }
};

} // namespace meadow
