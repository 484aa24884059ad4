// Whole runs of the meadow binary that end by a signal, meet another instance, or find a damaged
// store; what is left in the data directory afterwards.
#include "engine/storage/DataDirectory.h"
#include "engine/storage/Prefs.h"
#include "support/MeadowProcess.h"
#include "support/RawPrefs.h"
#include "support/Sanitizer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <variant>
#include <vector>

namespace meadow {
namespace {

namespace fs = std::filesystem;

class ProcessLifeTest : public ::testing::Test {
protected:
    std::string Common() const { return " --headless --no-telemetry --data-dir " + dir.string(); }

    // Starts a long run, waits `seconds` of real time, sends `signal` and returns the run's exit
    // status (128 + n for a death by signal n). Started straight from this process, not as a shell's
    // background job (which would ignore SIGINT); a run that ignored the signal still ends, after
    // its 2000 simulated seconds.
    int RunUntilSignal(const std::string& extra, int signal, double seconds, const std::string& out = "/dev/null") {
        const char* bin = std::getenv("MEADOW_BIN");
        const std::string command = "exec " + std::string(bin ? bin : ".") + "/meadow --seconds 2000" + Common() + " " +
                                    extra + " >" + out + " 2>/dev/null";
        pid_t child = fork();
        if (child == 0) {
            // A test runner started as a background job passes SIGINT on ignored, and the game keeps
            // an ignored signal ignored; this run is to get it.
            std::signal(SIGINT, SIG_DFL);
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    nlohmann::json Report() {
        test::ProcessResult r = test::RunMeadowProcess("--seconds 0.1 --report json" + Common() + " 2>/dev/null");
        EXPECT_EQ(r.exitCode, 0) << r.out;
        return nlohmann::json::parse(r.out, nullptr, false);
    }

    test::ScratchDir scratch{"meadow-life"};
    const fs::path& dir = scratch.path();
};

TEST_F(ProcessLifeTest, TermAndIntAreANormalQuitThatSavesEverything) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        scratch.Reset();
        // The run's own report at its quit says how far it got; how far that is depends on the
        // machine's speed, so the store is compared with it rather than with fixed figures. The
        // store is read here, not by another run of the game: a resumed game may move on at its
        // first frame (a zone paid in full at the quit is built when the game starts again).
        const std::string quitReport = (dir / "quit-report.json").string();
        EXPECT_EQ(RunUntilSignal("--autoplay --report json", signal, 1.5, quitReport), 0);
        std::ifstream in(quitReport);
        nlohmann::json atQuit = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(atQuit.is_discarded()) << "a normal quit prints its report";
        const double ran = atQuit["simulatedSeconds"].get<double>();
        EXPECT_GT(ran, 0.0);
        EXPECT_LT(ran, 1999.0) << "ended by the signal, not by its time";
        // The loading before the game scene's first frame is no play.
        const double played = ran - atQuit["startSeconds"].get<double>();

        ASSERT_TRUE(Prefs::Open((dir / Prefs::FILE_NAME).string()));
        nlohmann::json stored = nlohmann::json::object();
        for (const PrefsEntry& e : Prefs::Keys()) {
            std::visit([&](const auto& v) { stored[e.key] = v; }, e.value);
        }
        Prefs::Close();
        EXPECT_NEAR(stored["GlobalTimer"].get<double>(), played, 0.02) << "the whole run's play time";
        EXPECT_EQ(stored, atQuit["prefs"]) << "every record on disk as the run left it";
        // The game's own state at the quit is what its records say (a quit before the first task
        // ends leaves no step record: step 0).
        EXPECT_EQ(stored.value("Tutor", 0), atQuit["game"]["tutorialStep"]);
        ASSERT_TRUE(stored.contains("Farm_SaveData"));
        EXPECT_EQ(nlohmann::json::parse(stored["Farm_SaveData"].get<std::string>())["Money"], atQuit["game"]["money"]);
    }
}

TEST_F(ProcessLifeTest, AKilledProcessKeepsItsPlayTimeAndItsRecords) {
    // Long enough for a slow sanitizer build to play its first seconds.
    EXPECT_EQ(RunUntilSignal("--autoplay", SIGKILL, 4.0), 128 + SIGKILL);
    nlohmann::json doc = Report();
    ASSERT_FALSE(doc.is_discarded());
    // Written with the money every second, not only when focus goes.
    EXPECT_GT(doc["prefs"]["GlobalTimer"].get<double>(), 0.5);
    EXPECT_TRUE(doc["prefs"].contains("Farm_SaveBuilderData"));
}

// The reward of a completed task is in the money record with the step; killed while its coins
// fly, the resumed game can still pay for what comes next.
TEST_F(ProcessLifeTest, KilledAtAnyMomentOfTheFirstTasksTheGameGoesOn) {
    // Killed while it waits for the first coins, the game resumes with the poured milk gone: the
    // tutorial must still get past the first coins.
    // Three moments in the sanitizer build, where each resumed minute costs some twenty.
    const std::vector<double> moments =
        test::UNDER_SANITIZER ? std::vector<double>{0.2, 0.5, 1.1} : std::vector<double>{0.2, 0.3, 0.5, 0.7, 0.9, 1.1};
    for (double at : moments) {
        SCOPED_TRACE(at);
        scratch.Reset();
        RunUntilSignal("--autoplay", SIGKILL, at);
        test::ProcessResult resumed =
            test::RunMeadowProcess("--seconds 60 --autoplay --report json" + Common() + " 2>/dev/null");
        ASSERT_EQ(resumed.exitCode, 0);
        nlohmann::json doc = nlohmann::json::parse(resumed.out, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << resumed.out;
        EXPECT_GT(doc["game"]["tutorialStep"].get<int>(), 7) << "the resumed game gets past the first coins";
    }
}

// An upgrade is paid for and raised in one commit: killed the moment the bot reports its first
// purchase, the store holds the level with the money spent on it.
TEST_F(ProcessLifeTest, KilledRightAfterAnUpgradeIsBoughtTheStoreKeepsTheLevelAndTheMoneySpent) {
    // A game at the grass worker's task with money to spare beyond the worker's price.
    ASSERT_EQ(test::RunMeadowProcess("--seconds 0.1" + Common() + " >/dev/null 2>&1").exitCode, 0);
    const std::string file = (dir / Prefs::FILE_NAME).string();
    std::string error;
    ASSERT_TRUE(test::WriteRawPrefsRow(file, "Tutor", 0, "8", error)) << error;
    ASSERT_TRUE(test::WriteRawPrefsRow(file, "Farm_SaveData", 2, "'{\"Money\":5000}'", error)) << error;

    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const char* bin = std::getenv("MEADOW_BIN");
    const std::string command =
        "exec " + std::string(bin ? bin : ".") + "/meadow --seconds 2000 --autoplay" + Common() + " 2>/dev/null";
    pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    FILE* out = fdopen(pipeEnds[0], "r");
    std::string seen;
    char line[512];
    const std::string first = "upgrade PlayerCapacity level 1 bought";
    while (std::fgets(line, sizeof line, out)) {
        seen += line;
        if (std::string(line).rfind(first, 0) == 0) {
            kill(child, SIGKILL);
            break;
        }
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    std::fclose(out);
    ASSERT_NE(seen.find(first), std::string::npos) << "the bot bought no upgrade\n" << seen;

    nlohmann::json doc = Report();
    ASSERT_FALSE(doc.is_discarded());
    EXPECT_GE(doc["prefs"]["Farm_SaveUpgradesData0"].get<int>(), 1) << "the level bought is kept";
    nlohmann::json money = nlohmann::json::parse(doc["prefs"]["Farm_SaveData"].get<std::string>(), nullptr, false);
    EXPECT_LE(money["Money"].get<int>(), 5000 - 50) << "and so is the money spent on it";
}

TEST_F(ProcessLifeTest, ASecondInstanceOnTheSameDataDirectoryIsRefused) {
    const std::string bin = "\"$MEADOW_BIN\"/meadow";
    test::ProcessResult r =
        test::RunMeadowProcess("--seconds 2000" + Common() + " >/dev/null 2>&1 & pid=$!; sleep 2; " + bin +
                               " --seconds 1" + Common() + " 2>&1; echo \"second=$?\"; kill -KILL $pid; wait $pid; " +
                               bin + " --seconds 1" + Common() + " >/dev/null 2>&1; echo \"after-kill=$?\"");
    EXPECT_NE(r.out.find("another meadow is running on the data directory '" + dir.string() + "'"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("second=1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("after-kill=0"), std::string::npos) << "a killed process leaves no stale lock\n" << r.out;
    EXPECT_TRUE(fs::exists(dir / DataDirectory::LOCK_FILE_NAME));
}

TEST_F(ProcessLifeTest, ADamagedStoreIsSetAsideAndTheNextSessionsKeepTheirProgress) {
    std::ofstream(dir / Prefs::FILE_NAME) << std::string(3000, '#') << " not a database";
    test::ProcessResult first = test::RunMeadowProcess("--seconds 5 --autoplay" + Common() + " 2>&1");
    ASSERT_EQ(first.exitCode, 0) << first.out;
    EXPECT_NE(first.out.find("is damaged"), std::string::npos) << first.out;
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        aside += entry.path().filename().string().rfind(std::string(Prefs::FILE_NAME) + ".damaged-", 0) == 0;
    }
    EXPECT_EQ(aside, 1);

    nlohmann::json doc = Report();
    ASSERT_FALSE(doc.is_discarded());
    EXPECT_GT(doc["prefs"]["GlobalTimer"].get<double>(), 4.9) << "the new store keeps this session";
    EXPECT_GT(doc["game"]["tutorialStep"].get<int>(), 0);
}

} // namespace
} // namespace meadow
