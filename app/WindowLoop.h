#pragma once

#include "app/CommandLine.h"

namespace meadow::app {

// Runs the game in a window: real frame times at the target frame rate, pointer and touch input
// from the window, focus changes to the game (closing is a loss of focus first). With
// --screenshot it writes the frame reached at --at seconds as a PNG and exits. Returns the
// process exit code: NO_WINDOW_EXIT_CODE when no window could be opened (scripts/play then runs
// headless).
int RunWindowed(const Options& options);

inline constexpr int NO_WINDOW_EXIT_CODE = 3;

} // namespace meadow::app
