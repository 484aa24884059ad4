/*
 * Opens a new input frame, then feeds the script's due events into it.
 */
#include "engine/input/ScriptedInputSystem.h"

#include "engine/input/InputFeed.h"

namespace meadow {

void ScriptedInputSystem::PollInput() {
    InputFeed::BeginFrame();
    script.Apply();
}

} // namespace meadow
