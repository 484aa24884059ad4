/*
 * Checks the play-time counter and the analytics component against recording services and an
 * emptied in-memory preference store. The timer adds up seconds of focused play, turns them into
 * whole minutes and hands newly passed minutes to Analytics, which passes them to the analytics
 * and design services. Tests that look at reported minutes add Analytics before the timer, because
 * the timer's first start already reports. They clear the recorder after setup, so that the
 * assertions see only the calls made by the step under test.
 */
#include "engine/core/Log.h"
#include "engine/services/RecordingServices.h"
#include "engine/services/Services.h"
#include "engine/storage/Prefs.h"
#include "game/core/Analytics.h"
#include "game/core/GlobalTimer.h"
#include "support/SceneFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace meadow {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TelemetryTest : public test::SceneFixture {
protected:
    // Preferences are emptied and the recorder installed before a test adds components: the timer
    // reads its stored time in Init, and Analytics calls the services as soon as it is created.
    void SetUp() override {
        SceneFixture::SetUp();
        Prefs::OpenInMemory();
        Prefs::DeleteAll();
        fakes = &Services::UseRecording();
    }
    // The scene goes down before the services are swapped, so the recorder is still in place while
    // components are destroyed.
    void TearDown() override {
        SceneFixture::TearDown();
        Services::UseNull();
    }

    Analytics* AddAnalytics() { return Create("Analytics")->AddComponent<Analytics>(); }

    // Init reads the stored time, so a test that resumes from one must write the preference before
    // calling this.
    GlobalTimer* AddTimer() {
        GlobalTimer* timer = Create("Startup")->AddComponent<GlobalTimer>();
        timer->Init();
        return timer;
    }

    // The minutes reported so far, from the first service.
    std::vector<int> ReportedMinutes() const {
        std::vector<int> minutes;
        for (const ServiceCall& call : fakes->analytics.Calls()) {
            // Tutor and upgrade events carry a "time" parameter too, so the event id has to match
            // as well. std::get throws if the minute is ever sent as something other than an int.
            if (call.method == "ReportEvent" && call.id == "time") {
                minutes.push_back(std::get<int>(call.params.at("time")));
            }
        }
        return minutes;
    }

    RecordingServices* fakes = nullptr;
};

TEST_F(TelemetryTest, CreationInitialisesTheServicesAndSurvivesSceneLoads) {
    Analytics* analytics = AddAnalytics();
    EXPECT_THAT(fakes->Describe(), ElementsAre("social.Initialize()", "design.Initialize()"));
    EXPECT_EQ(Analytics::Instance(), analytics);

    // The component outlives the scene change because its object sits in the persistent scene,
    // which is checked below.
    runtime->NewActiveScene("Farm");
    Frames(1);
    EXPECT_EQ(Analytics::Instance(), analytics);
    EXPECT_EQ(analytics->gameObject()->scene(), runtime->persistentScene());
}

TEST_F(TelemetryTest, InstanceIsFoundOnDemandAndForgottenWhenDestroyed) {
    EXPECT_EQ(Analytics::Instance(), nullptr);
    Analytics* first = AddAnalytics();
    EXPECT_EQ(Analytics::Instance(), first);
    Destroy(first->gameObject());
    Frames(1);
    EXPECT_EQ(Analytics::Instance(), nullptr);

    // A component on an inactive object is not found as the instance until the object is
    // activated.
    GameObject* hidden = Create("Hidden");
    hidden->SetActive(false);
    hidden->AddComponent<Analytics>();
    EXPECT_EQ(Analytics::Instance(), nullptr);
    hidden->SetActive(true);
    EXPECT_NE(Analytics::Instance(), nullptr);
}

TEST_F(TelemetryTest, EventsHaveTheirExactNamesParametersAndIdentifiers) {
    Analytics* analytics = AddAnalytics();
    // 150 stored seconds are 2 whole minutes, the time that the tutor and upgrade events carry
    // below. The timer event carries its own argument, 4.
    Prefs::SetFloat(GlobalTimer::TIMER, 150.f);
    AddTimer();
    fakes->Clear();

    analytics->TimerEvent(4);
    analytics->TutorEvent(TutorStep::CollectMilk);
    analytics->BuyingUpgradeEvent(UpgradeTypes::PlayerSpeed, 3);

    // Each analytics report is flushed before the design service is called. The timer event
    // reaches the design service twice, once with the minute inside the id and once as a value.
    EXPECT_THAT(fakes->Describe(),
                ElementsAre(R"(analytics.ReportEvent(time, {time: 4}))", "analytics.Flush()",
                            "design.DesignEvent(time:4)", "design.DesignEvent(time_test, 4)",
                            R"(analytics.ReportEvent(tutor, {state: "CollectMilk", time: 2}))", "analytics.Flush()",
                            "design.DesignEvent(tutor:CollectMilk:time, 2)",
                            R"(analytics.ReportEvent(BuyingUpgrade, {level: "3", time: 2, type: "PlayerSpeed"}))",
                            "analytics.Flush()", "design.DesignEvent(BuyingUpgrade:PlayerSpeed:level, 3)"));
    EXPECT_TRUE(Log::Contains("Analytics.TimerEvent -> 4"));
    // The level is text and the minute a number; "time:4" carries no number.
    const auto& upgrade = fakes->analytics.Calls()[4].params;
    // A flush follows each report, so the three reports are calls 0, 2 and 4, and index 4 is the
    // upgrade event.
    EXPECT_TRUE(std::holds_alternative<std::string>(upgrade.at("level")));
    EXPECT_TRUE(std::holds_alternative<int>(upgrade.at("time")));
    EXPECT_FALSE(fakes->design.Calls()[0].value.has_value());
}

TEST_F(TelemetryTest, EventsWithoutATimerCarryMinuteZero) {
    Analytics* analytics = AddAnalytics();
    fakes->Clear();
    analytics->TutorEvent(TutorStep::UnlockBridge_2);
    EXPECT_THAT(fakes->design.Describe(), ElementsAre("design.DesignEvent(tutor:UnlockBridge_2:time, 0)"));
}

TEST_F(TelemetryTest, FirstStartEverReportsMinuteZeroAndStoresZero) {
    AddAnalytics();
    fakes->Clear();
    AddTimer();
    EXPECT_TRUE(Prefs::HasKey("GlobalTimer"));
    // The fallback of -1 tells a stored zero from a missing key.
    EXPECT_EQ(Prefs::GetFloat("GlobalTimer", -1.f), 0.f);
    EXPECT_THAT(ReportedMinutes(), ElementsAre(0));
    EXPECT_TRUE(Log::Contains("Analytics.TimerEvent -> 0"));
}

TEST_F(TelemetryTest, MinutesAreReportedAsPlayTimePassesThem) {
    AddAnalytics();
    GlobalTimer* timer = AddTimer();
    // Drops the minute 0 that a first start reports.
    fakes->Clear();

    Seconds(59.9f);
    EXPECT_THAT(ReportedMinutes(), IsEmpty());
    EXPECT_EQ(timer->GetMinute(), 0);
    Seconds(0.1f);
    EXPECT_THAT(ReportedMinutes(), ElementsAre(1));
    Seconds(60.f);
    EXPECT_THAT(ReportedMinutes(), ElementsAre(1, 2));
    EXPECT_EQ(timer->GetMinute(), 2);
    // Only a loss of focus stores the time.
    EXPECT_EQ(Prefs::GetFloat("GlobalTimer"), 0.f);
}

TEST_F(TelemetryTest, StoredTimeResumesItsMinute) {
    AddAnalytics();
    Prefs::SetFloat("GlobalTimer", 150.f);
    fakes->Clear();
    GlobalTimer* timer = AddTimer();
    EXPECT_EQ(timer->GetMinute(), 2);
    EXPECT_THAT(ReportedMinutes(), IsEmpty());

    // The next minute begins at 180 s: 150 + 29.9 = 179.9 falls short, and 0.2 more passes it.
    Seconds(29.9f);
    EXPECT_THAT(ReportedMinutes(), IsEmpty());
    Seconds(0.2f);
    EXPECT_THAT(ReportedMinutes(), ElementsAre(3));
}

TEST_F(TelemetryTest, TimeDoesNotCountWithoutFocusAndIsStoredOnLosingIt) {
    AddAnalytics();
    GlobalTimer* timer = AddTimer();
    Seconds(10.f);
    runtime->SetFocus(false);
    float stored = Prefs::GetFloat("GlobalTimer");
    EXPECT_NEAR(stored, 10.f, 0.05f);
    EXPECT_FLOAT_EQ(timer->GetTime(), stored);

    Seconds(120.f);
    EXPECT_FLOAT_EQ(timer->GetTime(), stored);
    EXPECT_EQ(timer->GetMinute(), 0);

    runtime->SetFocus(true);
    // The 120 s without focus are not counted, so 10 + 50.1 = 60.1 s only just reaches minute 1.
    Seconds(50.1f);
    EXPECT_EQ(timer->GetMinute(), 1);
}

TEST_F(TelemetryTest, FocusLossBeforeInitKeepsTheStoredTime) {
    Prefs::SetFloat("GlobalTimer", 500.f);
    GlobalTimer* timer = Create("Startup")->AddComponent<GlobalTimer>();
    Seconds(1.f);
    // The timer has not loaded its time yet, so saving here would overwrite the stored 500 s.
    // After Init, 500 / 60 gives minute 8.
    runtime->SetFocus(false);
    runtime->SetFocus(true);
    EXPECT_EQ(Prefs::GetFloat("GlobalTimer"), 500.f);
    timer->Init();
    EXPECT_EQ(timer->GetMinute(), 8);
}

TEST_F(TelemetryTest, AtMostOneMinuteIsReportedPerFrame) {
    AddAnalytics();
    GlobalTimer* timer = AddTimer();
    fakes->Clear();
    frameTime = 0.1f;
    runtime->time().timeScale = 1200.f; // two minutes of play per frame
    Frames(1);
    // The first frame already brings 120 s, yet only minute 1 is reported. After the second frame
    // the time is 240 s and GetMinute gives 2, not 4: it follows the minutes reported one by one,
    // not the time divided by 60.
    EXPECT_THAT(ReportedMinutes(), ElementsAre(1));
    Frames(1);
    EXPECT_THAT(ReportedMinutes(), ElementsAre(1, 2));
    EXPECT_EQ(timer->GetMinute(), 2);
    EXPECT_NEAR(timer->GetTime(), 240.f, 0.01f);
}

} // namespace
} // namespace meadow
