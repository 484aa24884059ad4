/*
 * Drives a GameSession without a window: it starts the session, steps it with a fixed frame time,
 * optionally lets a bot play, and ends with the report and an exit code. The loop stops at the
 * requested length, at the end of a replay, or when a quit signal is seen, and all three lead
 * through Finish.
 */
#include "app/HeadlessLoop.h"

#include "app/Bot.h"
#include "app/BotAutoplay.h"
#include "app/BotUpgrades.h"
#include "app/GameSession.h"
#include "app/QuitSignal.h"
#include "app/Settings.h"

#include <cmath>
#include <cstdio>
#include <memory>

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
    // Rounded rather than cut off, so float error cannot lose a frame: 10 seconds at 0.02 give
    // 500, and the loop below, counting from 1, adds 499.
    const long frames = std::lround(seconds / frameTime);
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
    }
    // The session's start ran the first frame; a replay runs to its last recorded one.
    const bool replaying = session.replay() != nullptr;
    for (long i = 1; (replaying ? !session.ReplayFinished() : i < frames) && !QuitRequested(); ++i) {
        if (autoplay) {
            autoplay->Tick();
        }
        session.Frame(frameTime);
    }
    // The autoplay was built on the bot, and the bot on the session's runtime, so they go in that
    // order, before the session finishes.
    autoplay.reset();
    bot.reset();
    std::string report;
    const bool same = session.Finish(report, error);
    if (options.reportJson) {
        std::printf("%s\n", report.c_str());
    }
    if (!same) {
        std::fprintf(stderr, "meadow: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace meadow::app
