#include "app/QuitSignal.h"

#include <csignal>
#include <initializer_list>

namespace meadow::app {

namespace {

volatile std::sig_atomic_t quitRequested = 0;

// Async-signal-safe: one store to a sig_atomic_t.
void OnQuitSignal(int) {
    quitRequested = 1;
}

} // namespace

void InstallQuitSignals() {
    for (int signal : {SIGTERM, SIGINT}) {
        struct sigaction previous {};
        sigaction(signal, nullptr, &previous);
        // Ignored by whoever started us (a background job's SIGINT): stays ignored.
        if (previous.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = OnQuitSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(signal, &action, nullptr);
    }
}

bool QuitRequested() {
    return quitRequested != 0;
}

} // namespace meadow::app
