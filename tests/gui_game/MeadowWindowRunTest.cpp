// Runs of the meadow binary in its window mode (under Xvfb), on a scratch data directory.
#include "GameWindowFixture.h"
#include "engine/storage/Prefs.h"
#include "support/MeadowProcess.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <iterator>

namespace meadow::test {
namespace {

using RunResult = ProcessResult;

// Present only in sanitizer builds.
extern "C" void __lsan_disable() __attribute__((weak));

// Under the sanitizers the GL driver's lasting allocations would be reported once it is unloaded at
// exit, where their frames can no longer be named. Preloaded, the driver stays loaded, so the
// third-party suppressions leave out exactly its leaks (and the desktop bus's): a leak of ours
// still fails the run.
std::string LeakCheckEnv() {
    Dl_info sanitizer{};
    if (!__lsan_disable || dladdr(reinterpret_cast<void*>(&__lsan_disable), &sanitizer) == 0 || !sanitizer.dli_fname) {
        return "";
    }
    const char* assets = std::getenv("MEADOW_ASSETS");
    const std::string suppressions = std::string(assets ? assets : "assets") + "/../scripts/lsan.supp";
    return std::string("LD_PRELOAD='") + sanitizer.dli_fname + " /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so' " +
           "ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=" + suppressions + ":print_suppressions=0";
}

RunResult RunMeadow(const std::string& args, const std::string& env = "") {
    return RunMeadowProcess(args, LeakCheckEnv() + " " + env);
}

// Window times count the loading too: a fast start takes about 19 frames (a root object of the
// farm each, the document, the references, the hand-over), each at most 0.1 s of game time however
// slow the machine, so the farm is in and its loading screen faded by about 2.3 s.
class MeadowWindowRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            GTEST_SKIP() << "no display (run under xvfb-run)";
        }
    }

    std::string Common() const { return "--new-game --no-telemetry --fast-start --data-dir " + dir.string(); }

    ScratchDir scratch{"meadow-window"};
    const std::filesystem::path& dir = scratch.path();
};

TEST_F(MeadowWindowRunTest, ScreenshotAtTheGivenTimeIsWrittenAndTheRunEnds) {
    struct Case {
        const char* size; // "" for the default
        int width, height;
    };
    for (const Case& c : {Case{"", 540, 960}, Case{"--size 360x640", 360, 640}}) {
        const std::string shot = (dir / "shot.png").string();
        std::filesystem::remove(shot);
        RunResult r = RunMeadow(Common() + " " + c.size + " --screenshot " + shot + " --at 2.5 2>&1");
        EXPECT_EQ(r.exitCode, 0) << r.out;
        Picture picture;
        ASSERT_TRUE(picture.Load(shot)) << r.out;
        EXPECT_EQ(picture.width, c.width) << c.size;
        EXPECT_EQ(picture.height, c.height) << c.size;
        EXPECT_GT(picture.ColourCount(), 40u) << "not blank";
    }
}

TEST_F(MeadowWindowRunTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    RunResult r = RunMeadow(Common() + " --screenshot " + (dir / "missing" / "shot.png").string() + " --at 0.1 2>&1");
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("screenshot"), std::string::npos) << r.out;
}

TEST_F(MeadowWindowRunTest, WithoutAWindowTheRunEndsWithItsOwnExitCode) {
    // scripts/play falls back to a headless run on this code. A display that does not answer must
    // not leave the game running unseen on SDL's offscreen fallback.
    std::string unused = ":4711";
    while (std::filesystem::exists("/tmp/.X11-unix/X" + unused.substr(1))) {
        unused += "1";
    }
    for (const std::string& env : {std::string("SDL_VIDEODRIVER=nosuchdriver"),
                                   "DISPLAY=" + unused + " WAYLAND_DISPLAY= XDG_RUNTIME_DIR="}) {
        SCOPED_TRACE(env);
        RunResult r = RunMeadow(Common() + " --seconds 0.2 2>&1", env);
        EXPECT_EQ(r.exitCode, 3) << r.out;
        EXPECT_NE(r.out.find("--headless"), std::string::npos) << r.out;
    }
}

// The window shows the loading while the game scene is built; one that cannot be built ends the
// run there with exit 1 and the file's message.
TEST_F(MeadowWindowRunTest, ABrokenGameSceneEndsTheWindowRunWithExitOne) {
    const std::filesystem::path assets = test::CopyAssetsWithFarm(dir, [](nlohmann::json& doc) {
        doc["objects"].push_back({{"name", "Stray"}, {"components", {{{"type", "NoSuchComponent"}}}}});
        return true;
    });
    RunResult r = RunMeadow(Common() + " --seconds 5 2>&1", "MEADOW_ASSETS=" + assets.string());
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("meadow: the game failed to start: assets/scenes/Farm.json: object \"Stray\""),
              std::string::npos)
        << r.out;
}

// With a short play time set in the scene, the review prompt comes up in the window run after
// it; the next start on the same device never shows it again.
TEST_F(MeadowWindowRunTest, TheReviewPromptComesOnceAfterThePlayTime) {
    const std::filesystem::path assets = test::CopyAssetsWithFarm(dir, [](nlohmann::json& doc) {
        bool changed = false;
        for (auto& object : doc["objects"]) {
            if (object.value("name", "") == "Startup") {
                for (auto& component : object["components"]) {
                    if (component["type"] == "Startup") {
                        component["fields"]["_timeBeforeShowingReviewPanel"] = 1;
                        changed = true;
                    }
                }
            }
        }
        return changed;
    });
    ASSERT_FALSE(assets.empty());
    const std::string env = "MEADOW_ASSETS=" + assets.string();
    const std::string data = " --no-telemetry --fast-start --data-dir " + (dir / "data").string();

    struct Case {
        const char* name;
        const char* flags;
        const char* panel;
    };
    for (const Case& c : {Case{"first start", " --new-game", "Review"}, Case{"restart", "", "Ingame"}}) {
        SCOPED_TRACE(c.name);
        RunResult r = RunMeadow(std::string(c.flags) + data + " --seconds 3.5 --report json 2>/dev/null", env);
        ASSERT_EQ(r.exitCode, 0) << r.out;
        nlohmann::json report = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_FALSE(report.is_discarded()) << r.out;
        EXPECT_EQ(report["game"]["panel"], c.panel);
        EXPECT_EQ(report["prefs"]["IS_APP_RATED"], 1);
    }
}

TEST_F(MeadowWindowRunTest, ATimedRunSavesOnTheWayOutAndReports) {
    RunResult r = RunMeadow(Common() + " --seconds 2.5 --report json 2>/dev/null");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    nlohmann::json doc = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << r.out;
    EXPECT_EQ(doc["scene"], "Farm");
    EXPECT_GE(doc["simulatedSeconds"].get<double>(), 2.5);
    EXPECT_EQ(doc["prefs"]["Farm_SaveData"], "{\"Money\":50}");
    EXPECT_TRUE(doc["prefs"].contains("GlobalTimer")) << "written by the loss of focus at the end";
}

TEST_F(MeadowWindowRunTest, WithAReportTheBotsTaskLinesGoToStderrAndStdoutHoldsTheReportAlone) {
    const std::string log = (dir / "stderr.txt").string();
    // The first task takes about 2.1 s of play, after the loading (1.9 s at most).
    RunResult r = RunMeadow(Common() + " --autoplay --seconds 4.5 --report json 2>" + log);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    nlohmann::json doc = nlohmann::json::parse(r.out, nullptr, false);
    EXPECT_FALSE(doc.is_discarded()) << r.out;
    std::ifstream in(log);
    const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(err.find("task 0 BuyField done"), std::string::npos) << err;
}

TEST_F(MeadowWindowRunTest, TermIsANormalQuitThatSavesAndReports) {
    const std::string report = (dir / "report.json").string();
    // The signal comes once the game has written its play time (the store's file holds the key),
    // however long the loading takes on this machine; at most after 30 s.
    const std::string played = "grep -qa GlobalTimer " + (dir / Prefs::FILE_NAME).string() + "*";
    RunResult r = RunMeadowProcess(
        Common() + " --seconds 60 --report json >" + report + " 2>/dev/null & pid=$!; " + "for i in $(seq 300); do " +
            played + " 2>/dev/null && break; sleep 0.1; done; " + "kill -TERM $pid; wait $pid; echo \"status=$?\"",
        "ASAN_OPTIONS=detect_leaks=0");
    EXPECT_NE(r.out.find("status=0"), std::string::npos) << r.out;
    std::ifstream in(report);
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(doc.is_discarded());
    EXPECT_LT(doc["simulatedSeconds"].get<double>(), 60.0) << "ended by the signal";
    EXPECT_GT(doc["prefs"]["GlobalTimer"].get<double>(), 0.0);
    EXPECT_EQ(doc["prefs"]["Farm_SaveData"], "{\"Money\":50}");
}

// The bot's first seconds recorded headless, then replayed in the window without it: the walk to
// the field and its purchase happen again from the recorded stick alone, to the same state.
TEST_F(MeadowWindowRunTest, AHeadlessRecordingReplaysInTheWindowToTheSameState) {
    const std::string recording = (dir / "bot.rec").string();
    RunResult recorded = RunMeadow("--headless --autoplay --seconds 4 --seed 3 --report json " + Common() +
                                   " --record " + recording + " 2>/dev/null");
    ASSERT_EQ(recorded.exitCode, 0) << recorded.out;
    nlohmann::json expected = nlohmann::json::parse(recorded.out, nullptr, false);
    ASSERT_FALSE(expected.is_discarded()) << recorded.out;
    ASSERT_EQ(expected["game"]["builtConstructions"], nlohmann::json::array({"Field"}));

    const std::filesystem::path log = dir / "replay.log";
    RunResult replayed = RunMeadow("--replay " + recording + " --mute --no-telemetry --report json --data-dir " +
                                   (dir / "replay").string() + " 2>" + log.string());
    std::ifstream in(log);
    const std::string errors((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(replayed.exitCode, 0) << errors;
    nlohmann::json report = nlohmann::json::parse(replayed.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << replayed.out;
    report.erase("dataDir");
    expected.erase("dataDir");
    EXPECT_EQ(report, expected);
}

} // namespace
} // namespace meadow::test
