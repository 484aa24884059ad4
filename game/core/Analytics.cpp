/*
 * Forwards game events to two analytics services in different shapes: the first gets an event name
 * with parameters, the second a colon-separated name, mostly with a number. The minute attached to
 * tutorial and upgrade events is read from the timer given to SetTimer.
 */
#include "game/core/Analytics.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/Services.h"
#include "game/core/GlobalTimer.h"

#include <string>

namespace meadow {

MEADOW_COMPONENT(Analytics);

void Analytics::Awake() {
    DontDestroyOnLoad(gameObject());
    Services::SocialKit().Initialize();
    Services::DesignAnalytics().Initialize();
}

void Analytics::SetTimer(GlobalTimer* globalTimer) {
    _globalTimer = Ref<GlobalTimer>(globalTimer);
}

int Analytics::Minute() const {
    return _globalTimer ? _globalTimer->GetMinute() : 0;
}

// The time comes from the caller, not from Minute(). A time of 5 gives the second service "time:5"
// without a value and "time_test" with the value 5.
void Analytics::TimerEvent(int time) {
    Log::Info("Analytics.TimerEvent -> " + std::to_string(time));
    Services::Analytics().ReportEvent("time", {{"time", time}});
    Services::Analytics().Flush();
    Services::DesignAnalytics().DesignEvent("time:" + std::to_string(time));
    Services::DesignAnalytics().DesignEvent("time_test", static_cast<float>(time));
}

void Analytics::TutorEvent(TutorStep state) {
    const std::string name = TutorStepName(state);
    int minute = Minute();
    Services::Analytics().ReportEvent("tutor", {{"state", name}, {"time", minute}});
    Services::Analytics().Flush();
    Services::DesignAnalytics().DesignEvent("tutor:" + name + ":time", static_cast<float>(minute));
}

// The level goes to the first service as text and to the second as the event's value; only the
// first receives the minute.
void Analytics::BuyingUpgradeEvent(UpgradeTypes type, int level) {
    const std::string name = UpgradeTypeName(type);
    Services::Analytics().ReportEvent("BuyingUpgrade",
                                      {{"type", name}, {"level", std::to_string(level)}, {"time", Minute()}});
    Services::Analytics().Flush();
    Services::DesignAnalytics().DesignEvent("BuyingUpgrade:" + name + ":level", static_cast<float>(level));
}

} // namespace meadow
