/*
 * Runs the file-backed analytics, design analytics and review services against a fresh temporary
 * folder and reads back the JSON lines they leave in its telemetry subfolder. The fixture owns
 * that folder, silences the log echo and parses the files, so the tests compare JSON values rather
 * than raw text. Analytics holds events back until a flush or its own end, while the design and
 * review lines are expected in their files right after the call. The last test swaps the global
 * registry between null, recording and local sets.
 */
#include "engine/core/Log.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/LocalDesignAnalytics.h"
#include "engine/services/LocalReviewService.h"
#include "engine/services/RecordingServices.h"
#include "engine/services/Services.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>

namespace meadow {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class LocalServicesTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        Log::SetEcho(false);
        // The log buffer is global, so lines from an earlier test would otherwise upset the count
        // of warnings.
        Log::Clear();
        std::string pattern = (fs::temp_directory_path() / "meadow-services-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so pattern must be a writable string, and dir may
        // only be taken from it afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }

    void TearDown() override {
        // This must come before the folder is removed: replacing a local set writes its buffered
        // events, and that needs the folder to be there.
        Services::UseNull();
        fs::remove_all(dir);
        Log::SetEcho(true);
    }

    // Every line must be one JSON object with a UTC time stamp; returns them parsed.
    std::vector<json> Lines(const char* file) const {
        std::vector<json> lines;
        // A file that does not exist simply gives no lines, so a test can ask for one before
        // anything has been written.
        std::ifstream in(dir / "telemetry" / file);
        static const std::regex STAMP(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
        for (std::string text; std::getline(in, text);) {
            // With exceptions turned off, bad text yields a discarded value that is not an object.
            // It is reported and left out, so later indices move up by one.
            json line = json::parse(text, nullptr, false);
            EXPECT_TRUE(line.is_object()) << text;
            if (!line.is_object()) {
                continue;
            }
            // Looking up a missing key on a non-const object inserts null; is_string then fails
            // before get could throw.
            EXPECT_TRUE(line["ts"].is_string() && std::regex_match(line["ts"].get<std::string>(), STAMP)) << text;
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(LocalServicesTest, AnalyticsWritesBufferedEventsOnFlush) {
    {
        LocalAnalytics analytics(dir.string());
        analytics.ReportEvent("time", {{"time", 0}});
        EXPECT_TRUE(Lines("analytics.jsonl").empty());
        analytics.Flush();
        analytics.ReportEvent("BuyingUpgrade", {{"type", "PlayerSpeed"}, {"level", "3"}, {"time", 2}});
        // The quote and newline must be escaped in the file, or getline would cut the event in
        // two. The lone byte FF is not valid UTF-8.
        analytics.ReportEvent("odd \"name\"\n", {{"broken", "\xFF"}, {"utf8", "\xE2\x9C\x93"}});
        analytics.Flush();
        // There is no Flush after this one; the end of the block destroys the service, and the
        // event is still expected as the fourth line.
        analytics.ReportEvent("unflushed", {});
    }
    std::vector<json> lines = Lines("analytics.jsonl");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["type"], "event");
    EXPECT_EQ(lines[0]["name"], "time");
    EXPECT_EQ(lines[0]["params"], json({{"time", 0}}));
    // Text stays text and numbers stay numbers: "3" is not 3.
    EXPECT_EQ(lines[1]["params"], json({{"level", "3"}, {"time", 2}, {"type", "PlayerSpeed"}}));
    EXPECT_EQ(lines[2]["name"], "odd \"name\"\n");
    EXPECT_EQ(lines[2]["params"]["utf8"], "\xE2\x9C\x93");
    // These three bytes are U+FFFD, the replacement character: a bad byte is replaced and the
    // event is kept.
    EXPECT_EQ(lines[2]["params"]["broken"], "\xEF\xBF\xBD");
    EXPECT_EQ(lines[3]["name"], "unflushed");
    EXPECT_EQ(lines[3]["params"], json::object());

    // A new session appends.
    LocalAnalytics again(dir.string());
    again.ReportEvent("time", {{"time", 1}});
    again.Flush();
    EXPECT_EQ(Lines("analytics.jsonl").size(), 5u);
}

TEST_F(LocalServicesTest, DesignEventsOneLineEach) {
    LocalDesignAnalytics design(dir.string());
    design.Initialize();
    design.DesignEvent("time:0");
    design.DesignEvent("time_test", 0.0f);
    design.DesignEvent("BuyingUpgrade:PlayerSpeed:level", 3.0f);
    design.DesignEvent("tutor:BuyField:time", 0.1f);
    // JSON has no NaN, so null is expected in its place.
    design.DesignEvent("nan", NAN);

    std::vector<json> lines = Lines("design.jsonl");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0]["type"], "initialize");
    EXPECT_EQ(lines[1]["type"], "design");
    EXPECT_EQ(lines[1]["id"], "time:0");
    EXPECT_FALSE(lines[1].contains("value"));
    EXPECT_EQ(lines[2]["value"], 0.0);
    EXPECT_EQ(lines[3]["id"], "BuyingUpgrade:PlayerSpeed:level");
    EXPECT_EQ(lines[3]["value"], 3.0);
    // 0.1f widened directly to double is 0.10000000149, which would not equal 0.1, so the number
    // has to be written in its short decimal form.
    EXPECT_EQ(lines[4]["value"].get<double>(), 0.1);
    EXPECT_TRUE(lines[5]["value"].is_null());
}

TEST_F(LocalServicesTest, ReviewIsRecordedAndSucceeds) {
    LocalReviewService review(dir.string());
    auto request = review.RequestReviewFlow();
    ASSERT_TRUE(request->isDone());
    EXPECT_FALSE(request->failed());
    EXPECT_FALSE(request->result().id.empty());
    auto launch = review.LaunchReviewFlow(request->result());
    ASSERT_TRUE(launch->isDone());
    EXPECT_FALSE(launch->failed());

    std::vector<json> lines = Lines("review.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["type"], "request");
    EXPECT_EQ(lines[1]["type"], "launch");
    // The launch line repeats the id handed out by the request, which ties the two records
    // together.
    EXPECT_EQ(lines[1]["id"], request->result().id);
}

TEST_F(LocalServicesTest, UnwritableTelemetryWarnsOnceAndGoesOn) {
    // The temporary stream closes at the end of the statement, leaving a plain file whose name
    // blocks the folder of the same name.
    std::ofstream(dir / "telemetry") << "a file where the folder should be";
    LocalAnalytics analytics(dir.string());
    LocalReviewService review(dir.string());
    for (int i = 0; i < 3; ++i) {
        analytics.ReportEvent("time", {{"time", i}});
        analytics.Flush();
    }
    EXPECT_FALSE(review.RequestReviewFlow()->failed());
    int warnings = 0;
    for (const LogLine& line : Log::Buffer()) {
        // Adds 1 for each warning that names the analytics path; the review service's own message
        // is left out of this count.
        warnings += line.level == LogLevel::Warning && line.text.find(analytics.Path()) != std::string::npos;
    }
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(Log::Contains(review.Path()));
}

TEST_F(LocalServicesTest, RegistrySwitchesImplementations) {
    // Null: nothing written anywhere, review requests fail.
    Services::UseNull();
    Services::Analytics().ReportEvent("time", {{"time", 0}});
    Services::Analytics().Flush();
    auto refused = Services::Review().RequestReviewFlow();
    EXPECT_TRUE(refused->isDone());
    EXPECT_TRUE(refused->failed());

    RecordingServices& fakes = Services::UseRecording();
    Services::Analytics().ReportEvent("time", {{"time", 1}});
    Services::DesignAnalytics().DesignEvent("time:1");
    Services::SocialKit().Initialize();
    EXPECT_EQ(fakes.journal.size(), 3u);

    Services::UseLocal(dir.string());
    Services::DesignAnalytics().Initialize();
    Services::SocialKit().Initialize();
    Services::Analytics().ReportEvent("time", {{"time", 2}});
    Services::Analytics().Flush();
    EXPECT_TRUE(Services::Review().RequestReviewFlow()->isDone());
    // Only the event with time 2 is here; those with 0 and 1 went to the null and recording sets.
    EXPECT_EQ(Lines("analytics.jsonl").size(), 1u);
    EXPECT_EQ(Lines("design.jsonl").size(), 1u);
    EXPECT_EQ(Lines("review.jsonl").size(), 1u);

    // Replacing the local set writes what it still buffered.
    Services::Analytics().ReportEvent("time", {{"time", 3}});
    Services::UseNull();
    EXPECT_EQ(Lines("analytics.jsonl").size(), 2u);
}

} // namespace
} // namespace meadow
