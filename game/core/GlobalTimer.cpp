#include "game/core/GlobalTimer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/storage/Prefs.h"
#include "game/core/Analytics.h"
#include "game/core/StoredValue.h"

#include <cmath>

namespace meadow {

MEADOW_COMPONENT(GlobalTimer);

void GlobalTimer::Init() {
    _isFocus = true;
    _initialised = true;
    std::optional<float> stored = StoredValue::ReadFloat(TIMER, "GlobalTimer");
    // NaN, infinite, negative or centuries long: no time anyone played, and the minute count would
    // overflow.
    if (stored && !(*stored >= 0.f && *stored <= MAX_PLAY_TIME)) {
        Log::Warning(std::string("GlobalTimer: ") + TIMER + " is " + std::to_string(*stored) + ", not a play time");
        stored.reset();
    }
    if (stored) {
        _timer = *stored;
        _minute = static_cast<int>(std::floor(_timer / 60.0));
    } else if (StoredValue::Exists(TIMER)) {
        // Unreadable: the play time starts over, but this is no first start to report.
        Log::Warning(std::string("GlobalTimer: ") + TIMER + " starts anew at 0");
        _timer = 0.0;
        _minute = 0;
        Prefs::SetFloat(TIMER, 0.f);
    } else {
        _timer = 0.0;
        _minute = 0;
        Prefs::SetFloat(TIMER, 0.f);
        if (Analytics* analytics = Analytics::Instance()) {
            analytics->TimerEvent(0);
        }
    }
    if (Analytics* analytics = Analytics::Instance()) {
        analytics->SetTimer(this);
    }
}

void GlobalTimer::Update() {
    if (!_isFocus) {
        return;
    }
    _timer += Time::deltaTime();
    if (_minute < static_cast<int>(std::floor(_timer / 60.0))) {
        ++_minute;
        if (Analytics* analytics = Analytics::Instance()) {
            analytics->TimerEvent(_minute);
        }
    }
}

bool GlobalTimer::Save() {
    // Before Init the time is not known yet: storing it would lose the stored one.
    return !_initialised || Prefs::SetFloat(TIMER, static_cast<float>(_timer));
}

void GlobalTimer::OnApplicationFocus(bool hasFocus) {
    _isFocus = hasFocus && _initialised;
    if (!hasFocus) {
        Save();
    }
}

} // namespace meadow
