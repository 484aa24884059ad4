/*
 * Tests the in-memory service set that notes calls instead of acting on them, and the one-shot
 * operation object that review calls return. Calls made through the global registry land in one
 * shared journal, in order across services, and each service can also show its own part. The
 * review fake can be told to succeed, fail or stay pending. The last test drives an operation by
 * hand to show that its first outcome is final.
 */
#include "engine/services/RecordingServices.h"
#include "engine/services/ServiceOperation.h"
#include "engine/services/Services.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace meadow {
namespace {

using ::testing::ElementsAre;

TEST(RecordingServices, KeepEveryCallInOrderAcrossServices) {
    // The reference belongs to the registry's current set, so it must not be used after the next
    // UseRecording call below.
    RecordingServices& fakes = Services::UseRecording();
    Services::SocialKit().Initialize();
    Services::DesignAnalytics().Initialize();
    Services::Analytics().ReportEvent("BuyingUpgrade", {{"type", "PlayerSpeed"}, {"level", "3"}, {"time", 2}});
    Services::Analytics().Flush();
    Services::DesignAnalytics().DesignEvent("time:5");
    Services::DesignAnalytics().DesignEvent("BuyingUpgrade:PlayerSpeed:level", 3.0f);
    Services::DesignAnalytics().DesignEvent("x", 0.1f);
    auto request = Services::Review().RequestReviewFlow();
    // The result can be read at once because the recorded request is already complete by default;
    // its id is the "recorded" seen in the last entry.
    Services::Review().LaunchReviewFlow(request->result());

    // Parameters come out sorted by key, not in the order passed. Text is quoted and numbers are
    // bare, so "3" and 3 stay distinct, and 3.0f prints as 3.
    EXPECT_THAT(fakes.Describe(),
                ElementsAre("social.Initialize()", "design.Initialize()",
                            R"(analytics.ReportEvent(BuyingUpgrade, {level: "3", time: 2, type: "PlayerSpeed"}))",
                            "analytics.Flush()", "design.DesignEvent(time:5)",
                            "design.DesignEvent(BuyingUpgrade:PlayerSpeed:level, 3)", "design.DesignEvent(x, 0.1)",
                            "review.RequestReviewFlow()", "review.LaunchReviewFlow(recorded)"));
    EXPECT_THAT(fakes.analytics.Describe(),
                ElementsAre(R"(analytics.ReportEvent(BuyingUpgrade, {level: "3", time: 2, type: "PlayerSpeed"}))",
                            "analytics.Flush()"));
    // Initialize counts as a call, so index 1 is "time:5", which has no value, and index 2 is the
    // level event with 3.
    ASSERT_EQ(fakes.design.Calls().size(), 4u);
    EXPECT_FALSE(fakes.design.Calls()[1].value.has_value());
    EXPECT_EQ(fakes.design.Calls()[2].value, 3.0f);

    fakes.Clear();
    EXPECT_TRUE(fakes.journal.empty());
    EXPECT_TRUE(fakes.analytics.Calls().empty());

    // A new recording set starts empty; the old one is gone.
    RecordingServices& next = Services::UseRecording();
    Services::Analytics().Flush();
    EXPECT_THAT(next.Describe(), ElementsAre("analytics.Flush()"));
    // The registry is global, so the recording set is taken out again before other tests run.
    Services::UseNull();
}

TEST(RecordingServices, ReviewOutcomes) {
    struct Case {
        ReviewOutcome outcome;
        bool done;
        bool failed;
    };
    const Case cases[] = {
        {ReviewOutcome::Succeed, true, false},
        {ReviewOutcome::Fail, true, true},
        {ReviewOutcome::Hold, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        // A separate set for each case, used directly and not through the registry, so no outcome
        // carries over.
        RecordingServices fakes;
        fakes.review.requestOutcome = c.outcome;
        fakes.review.launchOutcome = c.outcome;
        fakes.review.info = {"token"};
        auto request = fakes.review.RequestReviewFlow();
        auto launch = fakes.review.LaunchReviewFlow({"token"});
        for (bool done : {request->isDone(), launch->isDone()}) {
            EXPECT_EQ(done, c.done);
        }
        EXPECT_EQ(request->failed(), c.failed);
        EXPECT_EQ(launch->failed(), c.failed);
        EXPECT_EQ(request->error(), c.failed ? "review failed" : "");
        // The id is filled in only on success; a failed or held request gives an empty one.
        EXPECT_EQ(request->result().id, c.done && !c.failed ? "token" : "");
        EXPECT_EQ(fakes.review.lastRequest, request);
        EXPECT_EQ(fakes.review.lastLaunch, launch);
    }
}

TEST(ServiceOperation, CompletesOnceAndWakesAWaitingRoutine) {
    auto request = ServiceOperation<ReviewInfo>::Pending();
    WaitAsync wait{request};
    // A false here is what makes a coroutine suspend; the same wait object turns ready once the
    // operation completes.
    EXPECT_FALSE(wait.await_ready());
    request->Complete({"first"});
    EXPECT_TRUE(wait.await_ready());
    // Once an operation is done, both a second result and a late failure are ignored, so the id
    // stays "first".
    request->Complete({"second"});
    request->Fail("late");
    EXPECT_EQ(request->result().id, "first");
    EXPECT_FALSE(request->failed());

    auto failed = ServiceOperation<void>::Pending();
    // An empty message is replaced by "failed", so a failure still carries some text.
    failed->Fail("");
    EXPECT_TRUE(failed->isDone());
    EXPECT_TRUE(failed->failed());
    EXPECT_EQ(failed->error(), "failed");
    EXPECT_FALSE(ServiceOperation<void>::Completed()->failed());
}

} // namespace
} // namespace meadow
