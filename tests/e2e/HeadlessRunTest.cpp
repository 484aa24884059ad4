// Whole runs of the meadow binary, headless, on a scratch data directory.
#include "engine/storage/Prefs.h"
#include "support/MeadowProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace meadow {
namespace {

using RunResult = test::ProcessResult;

// With withStderr the log lines come in the output too.
RunResult RunMeadow(const std::string& args, bool withStderr = true) {
    // The shell applies the redirection. Callers that parse the output as JSON pass false, since
    // log lines mixed into it would break the parse.
    return test::RunMeadowProcess(args + (withStderr ? " 2>&1" : " 2>/dev/null"));
}

// Every test gets a new scratch directory, and runs within one test share it, so a second run
// finds the store the first one left.
class HeadlessRunTest : public ::testing::Test {
protected:
    // Not a passive look at the store: it plays three more seconds, which add to GlobalTimer, and
    // reports the state after them. The checks are EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    nlohmann::json Report(const std::string& extra = "") {
        RunResult r = RunMeadow(
            "--headless --seconds 3 --no-telemetry --data-dir " + dir.string() + " --report json " + extra, false);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        nlohmann::json doc = nlohmann::json::parse(r.out, nullptr, false);
        EXPECT_FALSE(doc.is_discarded()) << r.out;
        return doc;
    }

    test::ScratchDir scratch{"meadow-e2e"};
    // Refers into scratch, so it must be declared after it: members are initialised in the order
    // of declaration.
    const std::filesystem::path& dir = scratch.path();
};

// The builders' record of a new game: types 0 to 15, none built. It is compared as text, so key
// order and the lack of spaces count. It begins
// {"BuilderDatas":[{"BuilderType":0,"Status":false},{"BuilderType":1, and so on.
std::string NewBuilders() {
    std::string s = "{\"BuilderDatas\":[";
    for (int i = 0; i < 16; ++i) {
        s += (i ? "," : "") + std::string("{\"BuilderType\":") + std::to_string(i) + ",\"Status\":false}";
    }
    return s + "]}";
}

// Covers unknown flags, missing or malformed values, values out of range, and flags that clash,
// such as a screenshot at second 3 of a 2 second run. Exit code 2 sets these apart from a failed
// start, which gives 1.
TEST_F(HeadlessRunTest, BadFlagsPrintUsageAndExitTwo) {
    for (const char* args : {"--bogus", "--seconds", "--seconds abc", "--report xml", "--size 12", "--seconds inf",
                             "--headless --seconds 1e30", "--headless --screenshot shot.png",
                             "--screenshot shot.png --at 3 --seconds 2"}) {
        RunResult r = RunMeadow(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.out.find("usage: meadow"), std::string::npos) << args;
    }
    RunResult help = RunMeadow("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--data-dir"), std::string::npos);
}

TEST_F(HeadlessRunTest, BrokenPhysicsOrNavigationSettingsStopTheStartWithTheFieldNamed) {
    struct Case {
        // JSON text spliced in after the scenes array, which is why it starts with a comma. The
        // empty string leaves the physics block out altogether.
        const char* physics;
        const char* message;
    };
    // The index in a message counts from 0: "Lava" is the second walkable layer and is named as
    // walkable[1], the repeated "Default" as layers[1].
    const Case cases[] = {
        {"", "settings.json: physics: missing"},
        {R"(, "physics": {"layers": ["Default", "Player"], "ignore": [["Player", "Foo"]]})",
         "settings.json: physics.ignore[0]: unknown layer \"Foo\""},
        {R"(, "physics": {"layers": ["Default", "Default"]})", "settings.json: physics.layers[1]"},
        {R"(, "physics": {"layers": ["Default", "Ground"]}, "navigation": {"walkable": ["Ground", "Lava"]})",
         "settings.json: navigation.walkable[1]: unknown layer \"Lava\""},
    };
    for (const Case& c : cases) {
        scratch.Reset();
        {
            // The inner block closes the stream, so the settings are on disk before the game
            // starts.
            std::ofstream out(dir / "settings.json");
            out << R"({"scenes": ["scenes/Loading.json"])" << c.physics << "}";
        }
        // The order of the redirections matters: stderr first takes over the captured stdout, then
        // stdout is thrown away, so r.out holds the error text alone. The other way round both
        // would be lost. The scratch directory serves as assets and as data directory at once.
        RunResult r = test::RunMeadowProcess("--headless --seconds 1 --no-telemetry --data-dir " + dir.string() +
                                                 " 2>&1 >/dev/null",
                                             "MEADOW_ASSETS=" + dir.string());
        EXPECT_EQ(r.exitCode, 1) << c.physics << ": " << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

// Three runs on one directory: the first creates the store, Report plays on from it, and the last
// must log that it loaded old data. Nobody plays, so money, step and levels stay at their starting
// values while the play time adds up.
TEST_F(HeadlessRunTest, NewGameWritesEveryRecordAndASecondRunContinues) {
    RunResult first = RunMeadow("--headless --seconds 3 --no-telemetry --data-dir " + dir.string());
    ASSERT_EQ(first.exitCode, 0) << first.out;
    EXPECT_NE(first.out.find("LoadData_new"), std::string::npos);

    nlohmann::json doc = Report();
    const auto& prefs = doc["prefs"];
    EXPECT_EQ(prefs["Farm_SaveData"], "{\"Money\":50}");
    EXPECT_EQ(prefs["Farm_SaveBuilderData"], NewBuilders());
    EXPECT_EQ(prefs["Farm_SaveAnimalsData"], "{\"Dog\":false}");
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(prefs["Farm_SaveUpgradesData" + std::to_string(i)], 0) << i;
    }
    ASSERT_TRUE(prefs.contains("GlobalTimer"));
    EXPECT_NEAR(prefs["GlobalTimer"].get<double>(), 6.0, 0.05); // two runs of 3 s
    EXPECT_EQ(doc["game"]["money"], 50);
    EXPECT_EQ(doc["game"]["tutorialStep"], 0);
    EXPECT_EQ(doc["game"]["tutorialTask"], "BuyField");
    EXPECT_EQ(doc["game"]["carried"]["weight"], 0);
    EXPECT_EQ(doc["game"]["builtConstructions"], nlohmann::json::array());

    RunResult again = RunMeadow("--headless --seconds 1 --no-telemetry --data-dir " + dir.string());
    EXPECT_NE(again.out.find("LoadData_old"), std::string::npos);
}

TEST_F(HeadlessRunTest, AnUnreadableMoneyRecordIsReplacedAndTheRestKept) {
    // A first run creates the complete store; the edits below then change single records of it.
    ASSERT_EQ(RunMeadow("--headless --seconds 1 --no-telemetry --data-dir " + dir.string()).exitCode, 0);
    const std::string db = (dir / Prefs::FILE_NAME).string();
    Prefs::Open(db);
    Prefs::SetString("Farm_SaveData", "}}garbage{{");
    // This record and the upgrade level are set to values a new game does not have, so a kept
    // record can be told from one reset to its default.
    Prefs::SetString("Farm_SaveAnimalsData", "{\"Dog\":true}");
    Prefs::SetInt("Farm_SaveUpgradesData1", 3);
    Prefs::Close();

    RunResult r = RunMeadow("--headless --seconds 1 --no-telemetry --data-dir " + dir.string());
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("warning: "), std::string::npos) << r.out;

    // A further run, which shows that the replacement was saved and not only used in memory by the
    // run that warned.
    nlohmann::json doc = Report();
    EXPECT_EQ(doc["prefs"]["Farm_SaveData"], "{\"Money\":50}");
    EXPECT_EQ(doc["prefs"]["Farm_SaveAnimalsData"], "{\"Dog\":true}");
    EXPECT_EQ(doc["prefs"]["Farm_SaveUpgradesData1"], 3);
}

TEST_F(HeadlessRunTest, QuittingAtAnyMomentOfTheFirstTasksLosesNothing) {
    // Stops while a reward flies, while a zone takes the money, while a bought zone hides.
    for (const char* stopAt : {"3.5", "6", "8.9", "9", "10.5"}) {
        SCOPED_TRACE(stopAt);
        // Each stop is measured from a new game, not from where the previous one got to.
        scratch.Reset();
        const std::string common = " --headless --autoplay --no-telemetry --data-dir " + dir.string();
        ASSERT_EQ(RunMeadow(std::string("--seconds ") + stopAt + common).exitCode, 0);
        // Only this run is parsed as JSON, so its log lines are kept out.
        RunResult resumed = RunMeadow("--seconds 30 --report json" + common, false);
        ASSERT_EQ(resumed.exitCode, 0);
        nlohmann::json doc = nlohmann::json::parse(resumed.out, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << resumed.out;
        EXPECT_GE(doc["game"]["tutorialStep"].get<int>(), 5) << "the resumed game reaches the milk task's end";
    }
}

TEST_F(HeadlessRunTest, TheSameSeedGivesTheSameRun) {
    nlohmann::json a = Report("--seed 7 --new-game");
    // Clears the directory so the second run cannot find anything the first one stored.
    scratch.Reset();
    nlohmann::json b = Report("--seed 7 --new-game");
    // The report also says where the data was kept, which is no part of the game's state.
    a.erase("dataDir");
    b.erase("dataDir");
    EXPECT_EQ(a, b);
}

// Each value of the field is within its limits, but the grid they make is not: the loading frame's
// routine ends with an exception, and the run stops there with exit 1 and the reason.
TEST_F(HeadlessRunTest, AnExceptionInTheLoadingFrameFailsTheStartWithExitOne) {
    const std::filesystem::path assets = test::CopyAssetsWithFarm(dir, [](nlohmann::json& doc) {
        // Tells the helper whether the collider was found. If the scene's layout changes and
        // nothing is edited, the test should stop at the assertion below rather than run on
        // unchanged assets.
        bool changed = false;
        for (auto& object : doc["objects"]) {
            if (object.value("name", "") == "GrassField") {
                for (auto& component : object["children"][0]["children"][0]["components"]) {
                    if (component["type"] == "BoxCollider") {
                        // The size alone makes the grid too large: 201666 x 101666 is about 20.5
                        // billion plants against a limit of 250000.
                        component["fields"]["size"] = {10000, 1, 10000};
                        changed = true;
                    }
                }
            }
        }
        return changed;
    });
    ASSERT_FALSE(assets.empty());

    RunResult r =
        test::RunMeadowProcess("--headless --seconds 3 --no-telemetry --data-dir " + (dir / "data").string() + " 2>&1",
                               "MEADOW_ASSETS=" + assets.string());
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("meadow: the game failed to start: A routine ended with an exception: Field GrassField: a "
                         "grid of 201666 x 101666 plants is over the limit of 250000"),
              std::string::npos)
        << r.out;
}

// A game scene that cannot be built stops the loading with exit 1 and the file's message.
TEST_F(HeadlessRunTest, ABrokenGameSceneFailsTheStartWithExitOne) {
    const std::filesystem::path assets = test::CopyAssetsWithFarm(dir, [](nlohmann::json& doc) {
        // The depth of the braces matters to the JSON library: a list of key and value pairs
        // becomes an object, and one more pair of braces around it makes the array of components.
        doc["objects"].push_back({{"name", "Stray"}, {"components", {{{"type", "NoSuchComponent"}}}}});
        return true;
    });

    RunResult r =
        test::RunMeadowProcess("--headless --seconds 3 --no-telemetry --data-dir " + (dir / "data").string() + " 2>&1",
                               "MEADOW_ASSETS=" + assets.string());
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("meadow: the game failed to start: assets/scenes/Farm.json: object \"Stray\": unknown "
                         "component type \"NoSuchComponent\""),
              std::string::npos)
        << r.out;
}

} // namespace
} // namespace meadow
