/*
 * Turns the program's arguments into Options, or into one error message for the user.
 * ParseCommandLine walks the arguments once, checking each value as it is read through the small
 * parsers above it, and then tests the combinations that no single flag can judge. It stops at the
 * first problem and returns false, by which time the options may already hold earlier flags, so
 * they are meant for use only after true. The error string has to come in empty, because the
 * branches take a filled one as a message already set.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstdlib>

namespace meadow::app {

namespace {
// A time in seconds: finite, from 0 to MAX_SECONDS (beyond, a run would never end or its frame
// count would overflow).
bool ParseSeconds(const std::string& text, float& out) {
    char* end = nullptr;
    // strtof stops at the first character it cannot read, so "12s" leaves end at the s and is
    // refused below.
    out = std::strtof(text.c_str(), &end);
    // The empty text needs its own test: it converts to 0 with end on the terminator and would
    // pass as zero seconds. NaN fails both comparisons, and infinity fails the upper one.
    return !text.empty() && end && *end == '\0' && out >= 0.f && out <= MAX_SECONDS;
}

std::string SecondsError(const std::string& flag) {
    return flag + " needs a number of seconds from 0 to " + std::to_string(static_cast<long>(MAX_SECONDS));
}

bool ParseUint(const std::string& text, uint64_t& out) {
    // from_chars takes no sign or leading space for an unsigned number and reports overflow
    // through ec. Comparing ptr with the end refuses trailing characters, as in "12x".
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}
} // namespace

const char* Usage() {
    // The limits and defaults in this text are written out by hand, so a change to a range below
    // or to MAX_SECONDS has to be repeated here.
    return "usage: meadow [--headless] [--seconds S] [--autoplay] [--seed N] [--data-dir DIR] [--new-game]\n"
           "              [--report json] [--screenshot FILE --at S] [--size WxH] [--mute] [--no-telemetry]\n"
           "              [--fast-start] [--open-upgrades TAB] [--fps N] [--record FILE | --replay FILE]\n"
           "              [--help]\n"
           "\n"
           "  --headless        run without a window, as fast as possible, with a fixed frame time\n"
           "  --seconds S       stop after S simulated seconds, up to 1000000 (headless default 10)\n"
           "  --autoplay        let the bot play through the tutorial with the joystick; it prints each task\n"
           "                    done on stdout, or on stderr when --report is given\n"
           "  --seed N          seed of the random numbers (default 1)\n"
           "  --data-dir DIR    where the save and the telemetry live (default $XDG_DATA_HOME/meadow)\n"
           "  --new-game        forget the saved progress before starting\n"
           "  --report json     print the saved keys and a summary of the game as JSON at exit\n"
           "  --screenshot FILE in a window: write a PNG of the frame at the time given by --at, then exit\n"
           "  --at S            simulated seconds before the screenshot (default 1), not after --seconds\n"
           "  --open-upgrades TAB  open the upgrade panel on its player or workers tab once loaded\n"
           "  --size WxH        window size in pixels (default 540x960)\n"
           "  --fps N           in a window: N frames a second instead of the display's rate, 0 unpaced\n"
           "  --mute            open no sound device (headless runs never open one)\n"
           "  --no-telemetry    write no telemetry at all\n"
           "  --fast-start      in a window: the game scene takes over as soon as it is built, without the\n"
           "                    loading bar's minimum time (headless runs always start so)\n"
           "  --record FILE     write the seed and every input of the run to FILE, to be replayed\n"
           "  --replay FILE     play a recording back, headless or in the window, with its seed and start, and\n"
           "                    say at the end whether the run ended in the recorded state (exit 1 if not);\n"
           "                    without --data-dir it runs on a fresh folder, never on the player's save\n"
           "  --help            show this text\n";
}

bool ParseCommandLine(int argc, char** argv, Options& o, std::string& error) {
    // Remembered apart from the options, because o.seed alone cannot tell a seed typed by the user
    // from the default of the same value.
    bool seedGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument as the flag's value and moves i past it, so the loop does not
        // read it as a flag. It does not look at the text: in "--data-dir --mute" the folder is
        // named --mute.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--new-game") {
            o.newGame = true;
        } else if (arg == "--mute") {
            o.mute = true;
        } else if (arg == "--no-telemetry") {
            o.noTelemetry = true;
        } else if (arg == "--fast-start") {
            o.fastStart = true;
        } else if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a wrong flag later in the line still yields an error
            // instead of the help.
            o.help = true;
        } else if (arg == "--seconds") {
            float s = 0.f;
            if (!value(v) || !ParseSeconds(v, s)) {
                // When value() failed it has already written "needs a value", and that message is
                // kept; the range message is for a value that was there but did not parse. The
                // branches below follow the same pattern.
                error = error.empty() ? SecondsError(arg) : error;
                return false;
            }
            // Set only after a valid parse, since the checks at the end treat a present o.seconds
            // as the user having given a length.
            o.seconds = s;
        } else if (arg == "--at") {
            if (!value(v) || !ParseSeconds(v, o.screenshotAt)) {
                error = error.empty() ? SecondsError(arg) : error;
                return false;
            }
        } else if (arg == "--seed") {
            if (!value(v) || !ParseUint(v, o.seed)) {
                error = error.empty() ? "--seed needs a non-negative integer" : error;
                return false;
            }
            seedGiven = true;
        } else if (arg == "--data-dir") {
            if (!value(o.dataDir) || o.dataDir.empty()) {
                error = error.empty() ? "--data-dir needs a folder" : error;
                return false;
            }
        } else if (arg == "--report") {
            if (!value(v) || v != "json") {
                error = error.empty() ? "--report takes json" : error;
                return false;
            }
            o.reportJson = true;
        } else if (arg == "--screenshot") {
            if (!value(o.screenshot) || o.screenshot.empty()) {
                error = error.empty() ? "--screenshot needs a file" : error;
                return false;
            }
        } else if (arg == "--open-upgrades") {
            if (!value(v) || (v != "player" && v != "workers")) {
                error = error.empty() ? "--open-upgrades takes player or workers" : error;
                return false;
            }
            o.openUpgrades = v;
        } else if (arg == "--record" || arg == "--replay") {
            // Both flags share one check; the reference picks which option receives the file name.
            std::string& file = arg == "--record" ? o.record : o.replay;
            if (!value(file) || file.empty()) {
                error = error.empty() ? arg + " needs a file" : error;
                return false;
            }
        } else if (arg == "--fps") {
            uint64_t fps = 0;
            // The upper bound is tested on the 64-bit number, before the cast to int could cut it
            // down to something that looks valid.
            if (!value(v) || !ParseUint(v, fps) || fps > 1000) {
                error =
                    error.empty() ? "--fps takes a whole number of frames a second from 0 (unpaced) to 1000" : error;
                return false;
            }
            o.fps = static_cast<int>(fps);
        } else if (arg == "--size") {
            if (!value(v)) {
                return false;
            }
            size_t x = v.find('x');
            uint64_t w = 0;
            uint64_t h = 0;
            // For "540x960" x is 3, giving "540" and "960". A second x, as in "540x960x2", leaves
            // "960x2" for the height and fails in ParseUint. The missing x is tested first, so the
            // substr calls run only with a real position. Each side must lie between 64 and 16384,
            // which also makes the casts below fit.
            if (x == std::string::npos || !ParseUint(v.substr(0, x), w) || !ParseUint(v.substr(x + 1), h) || w < 64 ||
                h < 64 || w > 16384 || h > 16384) {
                error = "--size takes WxH, for example 540x960";
                return false;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else {
            // Anything not matched above ends here, stray words without dashes included, so a
            // mistyped flag stops the start instead of being ignored.
            error = "unknown option " + arg;
            return false;
        }
    }
    // Flags that parse alone but contradict each other would end a run without doing what was asked.
    if (!o.screenshot.empty() && o.headless) {
        error = "--screenshot needs a window; it cannot be taken with --headless";
        return false;
    }
    // Equal times pass: --seconds 5 with --at 5 is accepted, with --at 6 refused. The default for
    // --at counts too, so a screenshot with --seconds 0.5 and no --at is refused as well.
    if (!o.screenshot.empty() && o.seconds && o.screenshotAt > *o.seconds) {
        error = "--at is after the end of the run given by --seconds: no screenshot would be taken";
        return false;
    }
    // A replay's run is the recorded one: its seed, its start, its inputs, its length.
    if (!o.replay.empty()) {
        // The first match in this order is the one named, so a line with both --autoplay and
        // --seed is told about --autoplay. Options that leave the recorded run itself alone, such
        // as --headless or --mute, are not in the list.
        const char* clash = !o.record.empty() ? "--record"
                            : o.autoplay      ? "--autoplay"
                            : seedGiven       ? "--seed"
                            : o.seconds       ? "--seconds"
                            : o.newGame       ? "--new-game"
                                              : nullptr;
        if (clash) {
            error = std::string("--replay takes the run from the recording; it cannot be given ") + clash;
            return false;
        }
    }
    return true;
}

} // namespace meadow::app
