/*
 * Holds one clock's values as plain data and offers static access to them through Time, which
 * picks the state to use on every call.
 */
#pragma once

#include <cstdint>

namespace meadow {

struct TimeState {
    float deltaTime = 0.f;
    float unscaledDeltaTime = 0.f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.f;
    // The running totals are doubles because a float loses sub-millisecond precision after a few
    // hours; the getters narrow them only on return.
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    uint64_t frameCount = 0;
    int targetFrameRate = -1;
    bool inFixedStep = false;
    float maximumDeltaTime = 0.1f;
};

// The current runtime's clock. Inside a physics step deltaTime is the step length.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float timeScale();
    static void SetTimeScale(float scale);
    static float time();
    static float unscaledTime();
    static uint64_t frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static TimeState& State();
};

} // namespace meadow
