#include "app/WindowLoop.h"

#include "app/Bot.h"
#include "app/BotAutoplay.h"
#include "app/BotUpgrades.h"
#include "app/GameSession.h"
#include "app/QuitSignal.h"
#include "engine/input/InputReplay.h"
#include "engine/render/WindowApp.h"

#include <cstdio>
#include <malloc.h>
#include <memory>

namespace meadow::app {

int RunWindowed(const Options& options) {
    // Each thread that allocates would get an arena of its own (the software rasteriser's above
    // all), keeping what it freed resident: 4.5 MB of a window run. Set before the driver starts
    // its threads. Headless runs keep theirs: the loader's workers parse on them without waiting
    // for the main thread's lock.
    mallopt(M_ARENA_MAX, 1);
    // The window comes first, so the scene is laid out for its screen from the first frame.
    WindowApp app;
    WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    config.title = "meadow";
    // A rate of its own is kept by sleeping; vertical sync would hold it to the display's.
    config.vsync = options.fps < 0;
    if (!app.Open(config)) {
        std::fprintf(stderr, "meadow: cannot open a window with OpenGL 3.3 (try --headless)\n");
        return NO_WINDOW_EXIT_CODE;
    }
    GameSession session(options);
    std::string error;
    // The window shows the loading scene while the game scene is built.
    if (!session.Begin(error)) {
        std::fprintf(stderr, "meadow: %s\n", error.c_str());
        return 1;
    }
    WindowApp::RunOptions run;
    run.seconds = options.seconds.value_or(-1.f);
    run.frameRate = options.fps;
    bool startFailed = false;
    run.shouldStop = [&session, &error, &startFailed] {
        startFailed = session.StartFailed(error);
        return startFailed || QuitRequested() || session.ReplayFinished();
    };
    if (InputReplay* replay = session.replay()) {
        // The recording's inputs, focus changes and frame times drive the run, not the window's.
        app.window().onFocusChanged = {};
        run.beforeFrame = [replay] { replay->BeforeFrame(); };
        run.frameTime = [replay] { return replay->FrameTime(); };
    }
    if (!options.screenshot.empty()) {
        run.screenshotPath = options.screenshot;
        run.screenshotAt = options.screenshotAt;
    }
    std::unique_ptr<Bot> bot;
    std::unique_ptr<BotAutoplay> autoplay;
    if (options.autoplay) {
        bot = std::make_unique<Bot>(session.runtime());
        autoplay = std::make_unique<BotAutoplay>(*bot);
        // The report, when asked for, owns stdout.
        FILE* out = options.reportJson ? stderr : stdout;
        autoplay->onTaskCompleted = [out](const BotAutoplay::CompletedTask& task) {
            std::fprintf(out, "%s\n", BotAutoplay::Describe(task).c_str());
            std::fflush(out);
        };
        autoplay->upgrades().onUpgradeBought = [out](const BotUpgrades::Purchase& purchase) {
            std::fprintf(out, "%s\n", BotUpgrades::Describe(purchase).c_str());
            std::fflush(out);
        };
        run.beforeFrame = [&autoplay] { autoplay->Tick(); };
    }
    int code = app.Run(session.runtime(), run);
    if (startFailed) {
        std::fprintf(stderr, "meadow: %s\n", error.c_str());
        return 1;
    }
    if (code != 0) {
        std::fprintf(stderr, "meadow: cannot write the screenshot %s\n", options.screenshot.c_str());
    }
    // Stopped by time, a screenshot or a quit signal, the window never lost focus: the game saves
    // here instead.
    std::string report;
    const bool same = session.Finish(report, error);
    if (options.reportJson) {
        std::printf("%s\n", report.c_str());
    }
    if (!same) {
        std::fprintf(stderr, "meadow: %s\n", error.c_str());
        return 1;
    }
    return code;
}

} // namespace meadow::app
