#include "app/HeadlessLoop.h"

#include "app/GameSession.h"
#include "app/Settings.h"

#include <cmath>
#include <cstdio>

namespace meadow::app {

int RunHeadless(const Options& options) {
    GameSession session(options);
    std::string error;
    if (!session.Start(error)) {
        std::fprintf(stderr, "meadow: %s\n", error.c_str());
        return 1;
    }
    Settings settings;
    LoadSettings(settings, error);
    const float frameTime = settings.headlessFrameTime;
    const float seconds = options.seconds.value_or(10.f);
    const long frames = std::lround(seconds / frameTime);
    for (long i = 0; i < frames; ++i) {
        session.Frame(frameTime);
    }
    session.Shutdown();
    if (options.reportJson) {
        std::printf("%s\n", session.ReportJson().c_str());
    }
    return 0;
}

} // namespace meadow::app
