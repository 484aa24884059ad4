#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace meadow::app {

struct Options {
    bool headless = false;
    bool autoplay = false;
    bool newGame = false;
    bool noTelemetry = false;
    bool mute = false;
    bool help = false;
    bool reportJson = false;
    bool fastStart = false;
    std::optional<float> seconds;
    uint64_t seed = 1;
    std::string dataDir;
    std::string screenshot;
    float screenshotAt = 1.f;
    // Opens the upgrade panel on that tab ("player" or "workers") once the game is loaded: for
    // screenshots of the panel. Empty: the game starts on the in-game panel.
    std::string openUpgrades;
    // Writes the run's seed and every input it used to this file (--record).
    std::string record;
    // Plays this recording back instead of live input, with its seed and start, to its last frame
    // (--replay); the end says whether the run ended in the recorded state.
    std::string replay;
    int width = 540;
    int height = 960;
    // Frames per second in a window: -1 follows the display (vertical sync where the driver offers
    // it), 0 runs unpaced.
    int fps = -1;
};

// The longest run --seconds and --at accept: about eleven days.
constexpr float MAX_SECONDS = 1e6f;

// Parses argv; on a bad flag, or flags that contradict each other, returns false and sets error.
bool ParseCommandLine(int argc, char** argv, Options& options, std::string& error);
const char* Usage();

} // namespace meadow::app
