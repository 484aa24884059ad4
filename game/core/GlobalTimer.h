#pragma once

#include "engine/core/Behaviour.h"

namespace meadow {

// Seconds played across all sessions and scenes, counted while the app has focus; reports every
// whole minute. Added to the composition root's object at run time, which stores the time with
// every periodic money save; a loss of focus stores it too.
class GlobalTimer : public Behaviour {
public:
    // Settings key of the play time (float seconds), shared by all scenes.
    static constexpr const char* TIMER = "GlobalTimer";
    // Seconds; a stored play time beyond it is damage, not play.
    static constexpr float MAX_PLAY_TIME = 1e10f;

    // Reads the stored play time, or starts it at 0 and reports minute 0 on the very first start.
    void Init();
    int GetMinute() const { return _minute; }
    float GetTime() const { return static_cast<float>(_timer); }

    // Stores the play time; before Init it writes nothing (the stored time is not known yet).
    // Returns whether it reached the store.
    bool Save();

    void Update() override;
    // Losing focus stops the count and stores the play time.
    void OnApplicationFocus(bool hasFocus) override;

private:
    bool _initialised = false;
    bool _isFocus = false;
    // Summed in double: in float, frames of a few milliseconds stop adding up after a day of play.
    double _timer = 0.0;
    int _minute = 0;
};

} // namespace meadow
