// Runs of the meadow binary in its window mode (under Xvfb), on a scratch data directory.
#include "GameWindowFixture.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace meadow::test {
namespace {

struct RunResult {
    int exitCode = -1;
    std::string out;
};

// env: NAME=value words for this run only.
RunResult RunMeadow(const std::string& args, const std::string& env = "") {
    const char* bin = std::getenv("MEADOW_BIN");
    RunResult r;
    // Under the sanitizers the GL driver's own allocations are reported once it is unloaded at exit,
    // where they can no longer be told from ours; the in-process window tests keep it loaded and check.
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + env + " " + std::string(bin ? bin : ".") + "/meadow " + args;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) {
        return r;
    }
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) {
        r.out.append(buf.data(), n);
    }
    int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class MeadowWindowRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            GTEST_SKIP() << "no display (run under xvfb-run)";
        }
        dir =
            std::filesystem::temp_directory_path() / ("meadow-window-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Common() const { return "--new-game --no-telemetry --data-dir " + dir.string(); }

    std::filesystem::path dir;
};

TEST_F(MeadowWindowRunTest, ScreenshotAtTheGivenTimeIsWrittenAndTheRunEnds) {
    struct Case {
        const char* size; // "" for the default
        int width, height;
    };
    for (const Case& c : {Case{"", 540, 960}, Case{"--size 360x640", 360, 640}}) {
        const std::string shot = (dir / "shot.png").string();
        std::filesystem::remove(shot);
        RunResult r = RunMeadow(Common() + " " + c.size + " --screenshot " + shot + " --at 0.5 2>&1");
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
    // scripts/play falls back to a headless run on this code.
    RunResult r = RunMeadow(Common() + " --seconds 0.2 2>&1", "SDL_VIDEODRIVER=nosuchdriver");
    EXPECT_EQ(r.exitCode, 3) << r.out;
    EXPECT_NE(r.out.find("--headless"), std::string::npos) << r.out;
}

TEST_F(MeadowWindowRunTest, ATimedRunSavesOnTheWayOutAndReports) {
    RunResult r = RunMeadow(Common() + " --seconds 0.5 --report json 2>/dev/null");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    nlohmann::json doc = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << r.out;
    EXPECT_EQ(doc["scene"], "Farm");
    EXPECT_GE(doc["simulatedSeconds"].get<double>(), 0.5);
    EXPECT_EQ(doc["prefs"]["Farm_SaveData"], "{\"Money\":50}");
    EXPECT_TRUE(doc["prefs"].contains("GlobalTimer")) << "written by the loss of focus at the end";
}

} // namespace
} // namespace meadow::test
