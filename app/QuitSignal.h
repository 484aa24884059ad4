#pragma once

namespace meadow::app {

// SIGTERM and SIGINT ask for a normal quit: the handler only sets a flag, which the window and
// headless loops poll once a frame; they then deliver the loss of focus (so every record is
// written) and exit with status 0. Installed before SDL starts, so SDL keeps its hands off them.
void InstallQuitSignals();
bool QuitRequested();

} // namespace meadow::app
