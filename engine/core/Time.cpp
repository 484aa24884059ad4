/*
 * Reads and writes the clock of the current runtime, or a process-wide fallback when none is
 * current, so every call works without a runtime. Values set on the fallback are not carried into
 * a runtime here.
 */
#include "engine/core/Time.h"

#include "engine/core/Runtime.h"

namespace meadow {

namespace {
TimeState& Fallback() {
    static TimeState state;
    return state;
}
} // namespace

TimeState& Time::State() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->time() : Fallback();
}

float Time::deltaTime() {
    TimeState& s = State();
    return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::unscaledDeltaTime() {
    return State().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return State().fixedDeltaTime;
}
// Zero, negative and NaN lengths fall back to 0.02, so the step stays positive.
void Time::SetFixedDeltaTime(float seconds) {
    State().fixedDeltaTime = seconds > 0.f ? seconds : 0.02f;
}
float Time::timeScale() {
    return State().timeScale;
}
void Time::SetTimeScale(float scale) {
    State().timeScale = scale < 0.f ? 0.f : scale;
}
// Inside a fixed step this is the fixed clock, matching what deltaTime returns there.
float Time::time() {
    TimeState& s = State();
    return static_cast<float>(s.inFixedStep ? s.fixedTime : s.time);
}
float Time::unscaledTime() {
    return static_cast<float>(State().unscaledTime);
}
uint64_t Time::frameCount() {
    return State().frameCount;
}
int Time::targetFrameRate() {
    return State().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    State().targetFrameRate = fps;
}

} // namespace meadow
