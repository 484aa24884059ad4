/*
 * Checks which command lines the parser accepts and what it says about the ones it refuses. Parse
 * turns a line of text into the argc and argv pair that ParseCommandLine takes. One test runs a
 * table of lines through it, and the other looks at the frame rate left in the options.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace meadow::app {
namespace {

// Splits on spaces; argv[0] is the program.
bool Parse(const std::string& line, Options& options, std::string& error) {
    std::vector<std::string> words{"meadow"};
    std::istringstream in(line);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    // Filled only once words is complete: growing that vector could move its strings and leave
    // these pointers dangling.
    std::vector<char*> argv;
    // Taken by reference, since a pointer into a loop copy would be dead after each turn.
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(CommandLineTest, RunsThatCouldNotDoWhatTheyAskAreUsageErrors) {
    struct Case {
        const char* line;
        const char* error; // fragment; empty when the line is accepted
    };
    // Limits are tried on both sides: 1000000 seconds passes and 1000001 fails, 1000 fps passes
    // and 1001 fails. A screenshot at 2 in a run of 2 seconds is still in time. Without --at, a
    // run of 2 seconds is long enough and one of 0.5 is not, so the default moment lies after 0.5
    // and no later than 2.
    const Case cases[] = {
        {"--headless --seconds 2.5", ""},
        {"--seconds 0", ""},
        {"--seconds 1000000", ""},
        {"--seconds inf", "--seconds needs a number of seconds from 0 to 1000000"},
        {"--seconds infinity", "--seconds needs a number"},
        {"--seconds nan", "--seconds needs a number"},
        {"--seconds 1e30", "--seconds needs a number"},
        {"--seconds 1000001", "--seconds needs a number"},
        {"--seconds -1", "--seconds needs a number"},
        {"--at inf --screenshot a.png", "--at needs a number"},
        {"--screenshot a.png --at 2 --seconds 2", ""},
        {"--screenshot a.png --at 0.5", ""},
        {"--screenshot a.png --at 3 --seconds 2", "--at is after the end of the run"},
        {"--seconds 2 --screenshot a.png", ""},
        {"--seconds 0.5 --screenshot a.png", "--at is after the end of the run"},
        {"--headless --screenshot a.png", "--screenshot needs a window"},
        {"--screenshot a.png --at 0.5 --headless", "--screenshot needs a window"},
        {"--open-upgrades workers --screenshot a.png", ""},
        {"--open-upgrades player --headless", ""},
        {"--open-upgrades", "--open-upgrades needs a value"},
        {"--open-upgrades dog", "--open-upgrades takes player or workers"},
        {"--headless --autoplay --seed 4 --record run.rec", ""},
        {"--record", "--record needs a value"},
        {"--replay run.rec --data-dir d --headless", ""},
        {"--replay run.rec --screenshot a.png --at 2", ""},
        {"--replay run.rec --autoplay", "--replay takes the run from the recording; it cannot be given --autoplay"},
        {"--replay run.rec --seed 1", "it cannot be given --seed"},
        {"--seconds 3 --replay run.rec", "it cannot be given --seconds"},
        {"--replay run.rec --new-game", "it cannot be given --new-game"},
        {"--record a.rec --replay run.rec", "it cannot be given --record"},
        {"--fps 0", ""},
        {"--fps 1000", ""},
        {"--fps 1001", "--fps takes a whole number"},
        {"--fps -1", "--fps takes a whole number"},
        {"--fps 30.5", "--fps takes a whole number"},
        {"--fps", "--fps needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Fresh for each row, so that a flag such as --headless cannot carry over and spoil a
        // later screenshot row.
        Options options;
        std::string error;
        const bool accepted = Parse(c.line, options, error);
        EXPECT_EQ(accepted, *c.error == '\0') << error;
        // Refused rows need only contain their fragment, so the wording around it may change.
        // Accepted rows pass here whatever the message, because an empty fragment is found in any
        // string.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(CommandLineTest, TheWindowFollowsTheDisplayUnlessARateIsGiven) {
    Options options;
    std::string error;
    ASSERT_TRUE(Parse("", options, error));
    // The value -1 means that no rate was given; 0 could not serve, as --fps 0 is itself accepted.
    EXPECT_EQ(options.fps, -1);
    ASSERT_TRUE(Parse("--fps 30", options, error));
    EXPECT_EQ(options.fps, 30);
}

} // namespace
} // namespace meadow::app
