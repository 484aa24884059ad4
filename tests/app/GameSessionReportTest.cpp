/*
 * Checks the session's JSON report against what it describes: the stored preferences and the
 * number of live objects. The first test fills an in-memory store and reports from a session that
 * was never started; the second starts a real session and compares its count with the scenes' own.
 */
#include "app/GameSession.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/storage/Prefs.h"
#include "support/MeadowProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace meadow::app {
namespace {

class GameSessionReportTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }
    void TearDown() override {
        // The store is global state, so it is closed here, where a test that stopped at a failed
        // ASSERT also passes.
        Prefs::Close();
        Log::SetEcho(true);
    }
};

// Every key, in the store's order, with its type: also when there are tens of thousands of them.
TEST_F(GameSessionReportTest, ManyKeysAreAllReportedInOrderWithTheirTypes) {
    constexpr int COUNT = 60000;
    Prefs::OpenInMemory();
    Prefs::DeleteAll();
    for (int i = 0; i < COUNT; ++i) {
        const std::string key = "k" + std::to_string(i);
        // The remainder picks the type, giving 20000 keys of each: k0 holds the integer 0, k1 the
        // float 1.5, k2 the string "v2".
        switch (i % 3) {
        case 0:
            Prefs::SetInt(key, i);
            break;
        case 1:
            Prefs::SetFloat(key, static_cast<float>(i) + 0.5f);
            break;
        default:
            Prefs::SetString(key, "v" + std::to_string(i));
        }
    }
    GameSession session{Options{}};
    const std::string text = session.ReportJson();
    // Parsed into a sorted map (an ordered one would take quadratic time itself); the order is
    // read from the text, one key a line.
    nlohmann::json report = nlohmann::json::parse(text, nullptr, false);
    // With exceptions turned off, a parse failure gives a discarded value, which has to be ruled
    // out before the report is read.
    ASSERT_FALSE(report.is_discarded());
    const auto& prefs = report["prefs"];
    ASSERT_EQ(prefs.size(), static_cast<size_t>(COUNT));
    for (const auto& [key, value] : prefs.items()) {
        // The expected type and value are worked out from the key's own number, so the order of
        // this walk does not matter.
        const int i = std::stoi(key.substr(1));
        if (i % 3 == 0) {
            EXPECT_EQ(value, i) << key;
        } else if (i % 3 == 1) {
            // Exact comparison holds because a float represents every one of these halves, up to
            // 59998.5, without rounding.
            EXPECT_EQ(value.get<double>(), static_cast<double>(i) + 0.5) << key;
        } else {
            EXPECT_EQ(value, "v" + std::to_string(i)) << key;
        }
    }
    std::vector<std::string> order;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Matches lines that start with four spaces, a quote and k. The name begins at index 5: in
        // a line starting with "k12" after the indent, the closing quote is at 8, so 8 - 5 = 3
        // characters are taken.
        if (line.rfind("    \"k", 0) == 0) {
            order.push_back(line.substr(5, line.find('"', 5) - 5));
        }
    }
    ASSERT_EQ(order.size(), static_cast<size_t>(COUNT));
    // The order is that of strings, not numbers: k10 comes before k2.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(report["liveObjects"], 0) << "no scene was loaded";
}

TEST_F(GameSessionReportTest, TheSummaryCountsTheLiveObjectsOfTheLoadedScenes) {
    test::ScratchDir scratch{"meadow-report"};
    Options options;
    options.dataDir = scratch.path().string();
    options.noTelemetry = true;
    GameSession session(options);
    std::string error;
    ASSERT_TRUE(session.Start(error)) << error;
    session.Frame(1.f / 60.f);

    size_t owned = 0;
    for (Scene* scene : session.runtime().loadedScenes()) {
        owned += scene->objectCount();
    }
    // Keeps the next comparison from passing on two empty counts.
    EXPECT_GT(owned, 100u);
    EXPECT_EQ(session.LiveObjectCount(), owned);
    // A destroyed object stops counting at once, before the end of the frame frees it.
    Destroy(session.runtime().activeScene()->rootObjects().front());
    // Asks only for fewer, not for exactly one less, since a root object may have children.
    EXPECT_LT(session.LiveObjectCount(), owned);
    nlohmann::json report = nlohmann::json::parse(session.ReportJson(), nullptr, false);
    EXPECT_EQ(report["liveObjects"], session.LiveObjectCount());
    session.Shutdown();
}

} // namespace
} // namespace meadow::app
