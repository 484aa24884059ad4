#pragma once

#include "app/CommandLine.h"

namespace meadow::app {

// Runs the game without a window, frame after frame with a fixed frame time, as fast as the
// CPU allows. Returns the process exit code.
int RunHeadless(const Options& options);

} // namespace meadow::app
