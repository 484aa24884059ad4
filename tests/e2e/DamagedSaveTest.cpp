// A save with progress, one key damaged, then started again: the damage is reported, the key
// repaired, nothing else is lost and no reward is paid twice.
#include "engine/storage/Prefs.h"
#include "support/MeadowProcess.h"
#include "support/RawPrefs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace meadow {
namespace {

namespace fs = std::filesystem;

// One finished run. exitCode stays -1 until a process has ended, and report is a discarded JSON
// value when stdout was not valid JSON.
struct GameRun {
    int exitCode = -1;
    nlohmann::json report;
    std::string log;
};

// Runs the binary to its end on the data directory dir. The shell sends stderr to log.txt there,
// so stdout carries the JSON report alone. The directory must already exist, and each run
// overwrites the log of the one before.
GameRun RunGame(const fs::path& dir, const std::string& args) {
    const fs::path log = dir / "log.txt";
    test::ProcessResult r = test::RunMeadowProcess("--headless --no-telemetry --report json --data-dir " +
                                                   dir.string() + " " + args + " 2>" + log.string());
    GameRun run;
    run.exitCode = r.exitCode;
    // With exceptions off, bad output gives a discarded value instead of a throw, so a crashed run
    // can still be reported with its log.
    run.report = nlohmann::json::parse(r.out, nullptr, false);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    run.log = text.str();
    return run;
}

// The slow run with progress is made once for the suite and only copied from afterwards. Each test
// damages its own copy in scratch, so the tests do not depend on their order.
class DamagedSaveTest : public ::testing::Test {
protected:
    // The bot's first fourteen seconds: the field and the first barn bought, five tasks done, the
    // milk not yet poured.
    static void SetUpTestSuite() {
        // The directory comes first because the run writes its store and log into it.
        progress = new test::ScratchDir("meadow-damaged-progress");
        before = new GameRun(RunGame(progress->path(), "--autoplay --seconds 14"));
    }
    static void TearDownTestSuite() {
        delete before;
        delete progress;
    }

    static test::ScratchDir* progress;
    static GameRun* before;
    test::ScratchDir scratch{"meadow-damaged"};
};

test::ScratchDir* DamagedSaveTest::progress = nullptr;
GameRun* DamagedSaveTest::before = nullptr;

// Each case copies the good store, damages one key, and starts the game twice. The first start
// must warn about the key and come up with the expected state; the second must find nothing left
// to repair.
TEST_F(DamagedSaveTest, EveryKeyTheGameReadsIsRepairedWithoutCostingProgressOrPayingTwice) {
    // The figures in the table below hold only for this exact starting point, so the test stops
    // here if the shared run ended elsewhere.
    ASSERT_EQ(before->exitCode, 0) << before->log;
    const nlohmann::json& game = before->report["game"];
    ASSERT_EQ(game["tutorialStep"], 5) << game;
    ASSERT_EQ(game["money"], 70) << game;
    const nlohmann::json built = game["builtConstructions"];
    ASSERT_EQ(built, nlohmann::json::parse(R"(["Field","BarnCow_1"])"));

    using Damage = std::function<void(const std::string& file)>;
    // Damages a key through Prefs' own setters, which gives well-formed rows with a wrong type or
    // value. The store is closed again before the game process opens it.
    auto typed = [](std::function<void()> set) {
        return [set](const std::string& file) {
            Prefs::Open(file);
            set();
            Prefs::Close();
        };
    };
    // Writes rows with type numbers and values given by hand, such as NULL or type 9. Text brings
    // its own quotes inside value, as the money case shows. The assertion leaves only this lambda,
    // so a failed write marks the test failed while the loop goes on.
    auto raw = [](const char* key, int type, const char* value) {
        return [=](const std::string& file) {
            std::string error;
            ASSERT_TRUE(test::WriteRawPrefsRow(file, key, type, value, error)) << error;
        };
    };
    auto erase = [&](const char* key) { return typed([key] { Prefs::DeleteKey(key); }); };

    struct Case {
        const char* name;
        Damage damage;
        const char* key; // named by a warning
        int money;       // after the second start
        int step;
        // Only the two cases that damage the builders' record set this to false: there the
        // constructions are gone while money and step stay.
        bool keepsConstructions = true;
    };
    // Damaged money falls back to 50, the sum a new game starts with, while the other cases keep
    // 70. The step is 5 throughout, even where Tutor itself is damaged or deleted: a step
    // restarted at 0 would let the early rewards be earned again.
    const Case cases[] = {
        {"step as text", typed([] { Prefs::SetString("Tutor", "3"); }), "Tutor", 70, 5},
        {"step as real", typed([] { Prefs::SetFloat("Tutor", 2.f); }), "Tutor", 70, 5},
        {"step null", raw("Tutor", 0, "NULL"), "Tutor", 70, 5},
        {"step of unknown type", raw("Tutor", 9, "5"), "Tutor", 70, 5},
        {"step negative", typed([] { Prefs::SetInt("Tutor", -1); }), "Tutor", 70, 5},
        {"step lowest", typed([] { Prefs::SetInt("Tutor", INT_MIN); }), "Tutor", 70, 5},
        {"step lost", erase("Tutor"), "Tutor", 70, 5},
        {"flag as text", typed([] { Prefs::SetString("WALKTROUGH_STEP0", "1"); }), "WALKTROUGH_STEP0", 70, 5},
        {"money lost", erase("Farm_SaveData"), "Farm_SaveData", 50, 5},
        {"money as marker", typed([] { Prefs::SetString("Farm_SaveData", "-1"); }), "Farm_SaveData", 50, 5},
        {"money as integer", typed([] { Prefs::SetInt("Farm_SaveData", 70); }), "Farm_SaveData", 50, 5},
        {"money of unknown type", raw("Farm_SaveData", 7, "'{\"Money\":70}'"), "Farm_SaveData", 50, 5},
        {"money out of range", typed([] { Prefs::SetString("Farm_SaveData", R"({"Money":1e12})"); }), "Farm_SaveData",
         50, 5},
        {"builders as integer", typed([] { Prefs::SetInt("Farm_SaveBuilderData", 3); }), "Farm_SaveBuilderData", 70, 5,
         false},
        {"builders unreadable", typed([] { Prefs::SetString("Farm_SaveBuilderData", "[{"); }), "Farm_SaveBuilderData",
         70, 5, false},
        {"companion as real", typed([] { Prefs::SetFloat("Farm_SaveAnimalsData", 1.f); }), "Farm_SaveAnimalsData", 70,
         5},
        {"level as text", typed([] { Prefs::SetString("Farm_SaveUpgradesData0", "2"); }), "Farm_SaveUpgradesData0", 70,
         5},
        {"level negative", typed([] { Prefs::SetInt("Farm_SaveUpgradesData0", -4); }), "Farm_SaveUpgradesData0", 70, 5},
        {"play time not a number", typed([] { Prefs::SetFloat("GlobalTimer", NAN); }), "GlobalTimer", 70, 5},
        {"play time infinite", typed([] { Prefs::SetFloat("GlobalTimer", INFINITY); }), "GlobalTimer", 70, 5},
        {"play time negative", typed([] { Prefs::SetFloat("GlobalTimer", -30.f); }), "GlobalTimer", 70, 5},
        {"play time as text", typed([] { Prefs::SetString("GlobalTimer", "60"); }), "GlobalTimer", 70, 5},
        {"zone rest as text", typed([] { Prefs::SetString("Farm_SaveBuilderCost4", "5"); }), "Farm_SaveBuilderCost4",
         70, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // fs::copy without options fails on an existing target, so the store of the previous case
        // has to go first.
        scratch.Reset();
        fs::copy(progress->path() / Prefs::FILE_NAME, scratch.path() / Prefs::FILE_NAME);
        const std::string file = (scratch.path() / Prefs::FILE_NAME).string();
        c.damage(file);

        // No --autoplay here: with no bot playing, a change in money or step comes from the start
        // itself.
        GameRun after = RunGame(scratch.path(), "--seconds 5");
        // A report that did not parse cannot be indexed. The case is given up, but the remaining
        // ones still run.
        if (after.exitCode != 0 || after.report.is_discarded()) {
            ADD_FAILURE() << "exit " << after.exitCode << "\n" << after.log;
            continue;
        }
        bool named = false;
        std::istringstream lines(after.log);
        for (std::string line; std::getline(lines, line);) {
            // Both words must be on the same line; a warning about some other key does not count.
            named |= line.find("warning") != std::string::npos && line.find(c.key) != std::string::npos;
        }
        EXPECT_TRUE(named) << after.log;
        const nlohmann::json& now = after.report["game"];
        EXPECT_EQ(now["money"], c.money) << "no reward is paid again";
        EXPECT_EQ(now["tutorialStep"], c.step);
        EXPECT_EQ(now["builtConstructions"], c.keepsConstructions ? built : nlohmann::json::array());
        // The saved run bought no upgrade, and a damaged level must come back as 0 too: the text
        // "2" is not taken for level 2, nor is -4 kept.
        EXPECT_EQ(now["upgradeLevels"]["PlayerCapacity"], 0);
        const nlohmann::json& time = after.report["prefs"]["GlobalTimer"];
        // JSON has no NaN or infinity and the library writes them as null, so a timer that stayed
        // broken fails here, before get<double> could throw.
        ASSERT_TRUE(time.is_number()) << time;
        // A timer repaired to 0 reaches 5 in this run. One that kept its -30 would stand at about
        // -25.
        EXPECT_TRUE(std::isfinite(time.get<double>()) && time.get<double>() >= 5.0) << time;

        // Repaired on the way: the next start reads every key cleanly.
        GameRun again = RunGame(scratch.path(), "--seconds 1");
        EXPECT_EQ(again.exitCode, 0);
        // The log holds this second run only, so the warnings of the first cannot be found here.
        EXPECT_EQ(again.log.find("warning"), std::string::npos) << again.log;
        EXPECT_EQ(again.report["game"]["tutorialStep"], c.step);
    }
}

// The stored level is a valid integer, just far too high. The speed must be that of the top level,
// 300 + 50 * 30 = 1800, and not grow with the stored million.
TEST_F(DamagedSaveTest, ALevelBeyondTheLastBuysNoMoreThanTheLastLevel) {
    ASSERT_EQ(before->exitCode, 0) << before->log;
    fs::copy(progress->path() / Prefs::FILE_NAME, scratch.path() / Prefs::FILE_NAME);
    Prefs::Open((scratch.path() / Prefs::FILE_NAME).string());
    Prefs::SetInt("Farm_SaveUpgradesData1", 1000000);
    Prefs::Close();
    GameRun after = RunGame(scratch.path(), "--seconds 1");
    ASSERT_EQ(after.exitCode, 0) << after.log;
    EXPECT_EQ(after.report["game"]["playerSpeed"], 300 + 50 * 30) << "level 50, the top of the speed upgrade";
}

} // namespace
} // namespace meadow
