/*
 * Holds the one input state, created on first use.
 */
#include "engine/input/InputState.h"

namespace meadow {

InputState& InputState::Get() {
    static InputState state;
    return state;
}

} // namespace meadow
