/*
 * Turns the command line into options and hands them to the headless or the windowed loop, whose
 * result becomes the exit code; unusable arguments exit with 2, a help request with 0, both before
 * the quit signals are installed.
 */
#include "app/CommandLine.h"
#include "app/HeadlessLoop.h"
#include "app/QuitSignal.h"
#include "app/WindowLoop.h"

#include <cstdio>

int main(int argc, char** argv) {
    meadow::app::Options options;
    std::string error;
    if (!meadow::app::ParseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "meadow: %s\n%s", error.c_str(), meadow::app::Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(meadow::app::Usage(), stdout);
        return 0;
    }
    meadow::app::InstallQuitSignals();
    return options.headless ? meadow::app::RunHeadless(options) : meadow::app::RunWindowed(options);
}
