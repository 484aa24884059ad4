#pragma once

#include "engine/core/Runtime.h"

#include <memory>
#include <vector>

namespace meadow {

class Object;
class Tween;
class TweenState;

// Owns the tweens of a runtime and advances them once per frame, after routines (phase 5), on
// scaled time or, for tweens that ask for it, on real time. Tweens added while the tweens
// advance (from a completion) take their first step in the next frame.
class TweenSystem : public ISystem {
public:
    TweenSystem() = default;
    ~TweenSystem() override;

    // The current runtime's system, added on first use; null without a runtime.
    static TweenSystem* Current();

    Tween Add(std::shared_ptr<TweenState> state);
    void AfterRoutines(float deltaTime) override;
    const char* profileName() const override { return "tweens"; }
    void Advance(float deltaTime, float unscaledDeltaTime);

    // Tweens neither killed nor bound to a destroyed object.
    size_t activeCount() const;
    // Kills the tweens bound to the object; returns how many.
    int Kill(const Object* target, bool complete = false);
    void KillAll(bool complete = false);

private:
    void Compact();

    std::vector<std::shared_ptr<TweenState>> _tweens;
    std::vector<std::shared_ptr<TweenState>> _added;
    bool _advancing = false;
};

} // namespace meadow
