#include "game/core/GlobalTimer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/storage/Prefs.h"
#include "game/core/Analytics.h"

#include <cmath>

namespace meadow {

MEADOW_COMPONENT(GlobalTimer);

void GlobalTimer::Init() {
    _isFocus = true;
    _initialised = true;
    if (Prefs::HasKey(TIMER)) {
        _timer = Prefs::GetFloat(TIMER, 0.f);
        _minute = static_cast<int>(std::floor(_timer / 60.0));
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
