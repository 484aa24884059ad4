// A bot's run recorded, then replayed without the bot: the same game, frame for frame.
#include "engine/storage/Prefs.h"
#include "support/MeadowProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace meadow {
namespace {

namespace fs = std::filesystem;

// Returns the whole file as text, or an empty string if it cannot be opened.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct GameRun {
    int exitCode = -1;
    nlohmann::json report;
    std::string log;
};

// Here dir receives only the log. Where the game keeps its data is up to args: the recording names
// a folder with --data-dir, and a replay may leave it out.
GameRun Meadow(const fs::path& dir, const std::string& args) {
    const fs::path log = dir / "log.txt";
    test::ProcessResult r =
        test::RunMeadowProcess("--headless --no-telemetry --report json " + args + " 2>" + log.string());
    GameRun run;
    run.exitCode = r.exitCode;
    run.report = nlohmann::json::parse(r.out, nullptr, false);
    run.log = ReadFile(log);
    return run;
}

// The report less where the run kept its data.
nlohmann::json State(nlohmann::json report) {
    // report is taken by value, so the caller's copy keeps its dataDir, which the first test still
    // reads after comparing.
    report.erase("dataDir");
    return report;
}

// One recorded run serves the whole suite. Tests must leave the recording and its data folder as
// they are and write edited copies to their own dir.
class ReplayTest : public ::testing::Test {
protected:
    // Forty seconds of the bot: the field, the first barn and the restaurant's first sales, with
    // walks, harvests and taps on the panels.
    static void SetUpTestSuite() {
        // The order is fixed: the recording's path is built from the scratch directory, and the
        // run needs both. Seed and --new-game give the recording a defined start.
        scratch = new test::ScratchDir("meadow-replay-recorded");
        recording = new fs::path(scratch->path() / "bot.rec");
        recorded = new GameRun(Meadow(scratch->path(), "--new-game --autoplay --seconds 40 --seed 11 --data-dir " +
                                                           (scratch->path() / "data").string() + " --record " +
                                                           recording->string()));
    }
    static void TearDownTestSuite() {
        delete recorded;
        delete recording;
        delete scratch;
    }

    static test::ScratchDir* scratch;
    static fs::path* recording;
    static GameRun* recorded;
    test::ScratchDir dir{"meadow-replay"};
};

test::ScratchDir* ReplayTest::scratch = nullptr;
fs::path* ReplayTest::recording = nullptr;
GameRun* ReplayTest::recorded = nullptr;

TEST_F(ReplayTest, TheBotsRunReplayedWithoutTheBotEndsInTheSameState) {
    ASSERT_EQ(recorded->exitCode, 0) << recorded->log;
    // Makes sure the bot got somewhere; two runs in which nothing happened would also compare
    // equal.
    ASSERT_GE(recorded->report["game"]["tutorialStep"].get<int>(), 5) << recorded->report.dump(2);

    GameRun replayed = Meadow(dir.path(), "--replay " + recording->string());
    EXPECT_EQ(replayed.exitCode, 0) << replayed.log;
    EXPECT_EQ(State(replayed.report), State(recorded->report));
    // The bot said what it did; the replay has no bot.
    EXPECT_NE(recorded->log.find("task 0 BuyField done"), std::string::npos);
    EXPECT_EQ(replayed.log.find("task 0 BuyField done"), std::string::npos);
    // Without --data-dir the replay ran on a folder of its own, gone again.
    EXPECT_FALSE(fs::exists(replayed.report["dataDir"].get<std::string>()));
}

// Turns one recorded stick movement round so that the replay ends in another state. With the
// fingerprint intact the message must say that program and assets are the same; with the
// fingerprint changed as well, it must point to another build or other assets.
TEST_F(ReplayTest, AReplayThatEndsElsewhereSaysWhetherTheBuildOrTheRunChanged) {
    const std::string text = ReadFile(*recording);
    const size_t fingerprint = text.find("fingerprint ");
    ASSERT_NE(fingerprint, std::string::npos);
    // The line without its newline, so that replacing it keeps the line structure of the file.
    const std::string line = text.substr(fingerprint, text.find('\n', fingerprint) - fingerprint);
    // The first stick the bot pushed, pushed the other way.
    const size_t axis = text.find(" in axis LeftX ");
    ASSERT_NE(axis, std::string::npos);
    // Steps past the newline before the match. Were there none, npos + 1 wraps to 0, the start of
    // the text.
    const size_t lineStart = text.rfind('\n', axis) + 1;
    const std::string stick = text.substr(lineStart, text.find('\n', axis) - lineStart);
    const std::string value = stick.substr(stick.rfind(' ') + 1);
    // Replaces the number after the last space: a line ending in "LeftX 1" then ends in "LeftX
    // -1", and the reverse. Any value other than -1 becomes -1.
    const std::string turned = stick.substr(0, stick.rfind(' ')) + (value == "-1" ? " 1" : " -1");
    ASSERT_NE(stick, turned);

    struct Case {
        std::vector<std::pair<std::string, std::string>> edits;
        const char* message;
    };
    const Case cases[] = {
        {{{stick, turned}}, "although the program and the assets are the ones it was recorded with"},
        {{{stick, turned}, {line, "fingerprint 0123 4567"}}, "it was recorded by another build or with other assets"},
    };
    for (const Case& c : cases) {
        std::string edited = text;
        for (const auto& [from, to] : c.edits) {
            // Both strings were cut from this text, so find succeeds. The position is looked up
            // anew for each edit because a replacement may change the length of the text.
            edited.replace(edited.find(from), from.size(), to);
        }
        const fs::path path = dir.path() / "edited.rec";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the game reads it.
        std::ofstream(path) << edited;
        GameRun replayed = Meadow(dir.path(), "--replay " + path.string());
        EXPECT_EQ(replayed.exitCode, 1) << replayed.log;
        EXPECT_NE(replayed.log.find("did not end in the recorded state"), std::string::npos) << replayed.log;
        EXPECT_NE(replayed.log.find(c.message), std::string::npos) << replayed.log;
    }
}

TEST_F(ReplayTest, ACutShortRecordingStopsTheStartWithTheFileAndLine) {
    // What a killed run leaves: every finished frame, no end line.
    std::string text = ReadFile(*recording);
    // Searches from the back, because the same letters may occur earlier in the recording.
    text.erase(text.rfind("end "));
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    const fs::path path = dir.path() / "killed.rec";
    std::ofstream(path) << text;
    GameRun replayed = Meadow(dir.path(), "--replay " + path.string());
    EXPECT_EQ(replayed.exitCode, 1);
    EXPECT_NE(replayed.log.find(path.string() + ": line " + std::to_string(lines + 1) + ": the recording is cut short"),
              std::string::npos)
        << replayed.log;
}

// The recording starts with --new-game, which would wipe an existing save. Pointed at the folder
// of the recorded run, the replay has to refuse, and the step stored there must still be the one
// from that run's report.
TEST_F(ReplayTest, AReplayOfANewGameNeverErasesTheSaveItIsPointedAt) {
    const fs::path data = scratch->path() / "data";
    GameRun replayed = Meadow(dir.path(), "--replay " + recording->string() + " --data-dir " + data.string());
    EXPECT_EQ(replayed.exitCode, 1);
    EXPECT_NE(replayed.log.find("holds a save it would erase"), std::string::npos) << replayed.log;
    ASSERT_TRUE(Prefs::Open((data / Prefs::FILE_NAME).string()));
    // A missing step would read as the default -1 and not match the recorded one.
    EXPECT_EQ(Prefs::GetInt("Tutor", -1), recorded->report["prefs"]["Tutor"].get<int>());
    // Takes Prefs off the shared file before the suite's directory is removed.
    Prefs::OpenInMemory();
}

} // namespace
} // namespace meadow
