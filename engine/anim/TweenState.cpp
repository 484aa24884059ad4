/*
 * Runs the clock of one tween and decides which value to apply. Advance uses up the delay,
 * captures the start values once, adds the time to the current pass and applies the eased fraction
 * through the subclass. Reaching the last pass, or Complete, applies the final value first and
 * then calls the completion, which may restart or kill the tween.
 */
#include "engine/anim/TweenState.h"

#include <cmath>

namespace meadow {

TweenState::TweenState() : ease(Easing::DefaultEase()) {}

void TweenState::SetTarget(Object* object) {
    target = Ref<Object>(object);
    // Tells a tween that was never bound from one whose object has been destroyed; only the latter
    // must die.
    hasTarget = object != nullptr;
}

bool TweenState::CheckTarget() {
    if (hasTarget && !target.IsValid()) {
        _killed = true;
        return false;
    }
    return true;
}

float TweenState::EaseAt(float fraction) const {
    if (curve) {
        return curve->Evaluate(fraction);
    }
    return Easing::Evaluate(ease, fraction, overshoot);
}

void TweenState::ApplyPass(float fraction, int pass) {
    if (loopType == LoopType::Yoyo && (pass % 2) == 1) {
        // Backwards: the same easing mirrored in time.
        Apply(EaseAt(1.0f - fraction), 0.0f);
    } else {
        // An incremental pass adds the whole change once per earlier pass: on pass 2 at e = 0.5
        // the subclass gets 2.5 changes in total.
        Apply(EaseAt(fraction), loopType == LoopType::Incremental ? static_cast<float>(pass) : 0.0f);
    }
}

void TweenState::ApplyFinal() {
    if (loops < 0) {
        ApplyPass(1.0f, _pass);
        return;
    }
    // The last pass decides where the tween ends. Two Yoyo loops give last = 1, a backward pass,
    // so the tween finishes at its start value.
    const int last = std::max(loops, 1) - 1;
    ApplyPass(1.0f, last);
}

void TweenState::EnsureStarted() {
    if (!_started) {
        _started = true;
        if (!_valuesReady) {
            Startup();
            _valuesReady = true;
        }
    }
}

void TweenState::Finish() {
    _complete = true;
    // Restart raises the generation, so a tween restarted from its own callback is not auto-killed
    // below.
    const unsigned generation = _generation;
    if (onComplete) {
        // A copy: the callback may replace the tween's callback while it runs.
        const std::function<void()> fn = onComplete;
        fn();
    }
    // The callback may have restarted or killed this tween.
    if (autoKill && generation == _generation) {
        _killed = true;
    }
}

void TweenState::Advance(float dt) {
    if (_killed || !CheckTarget() || _complete || !playing) {
        return;
    }
    if (_delayElapsed < delay) {
        _delayElapsed += dt;
        if (_delayElapsed < delay) {
            return;
        }
        // Time beyond the delay counts for the tween: with a delay of 0.5, 0.4 elapsed and a step
        // of 0.3, it starts 0.2 in.
        dt = _delayElapsed - delay;
        _delayElapsed = delay;
    }
    EnsureStarted();
    // Must come before the divisions by duration below. Such a tween finishes in one step,
    // whatever its loop count.
    if (!(duration > 0.0f)) {
        ApplyFinal();
        Finish();
        return;
    }
    _elapsed += dt;
    if (_elapsed >= duration) {
        // A long frame may skip several passes: 2.3 s into 1 s passes moves on by 2 and leaves
        // 0.3.
        const int passed = static_cast<int>(std::floor(_elapsed / duration));
        if (loops >= 0 && _pass + passed >= std::max(loops, 1)) {
            _pass = std::max(loops, 1) - 1;
            _elapsed = duration;
            ApplyFinal();
            Finish();
            return;
        }
        _pass += passed;
        _elapsed -= static_cast<float>(passed) * duration;
    }
    ApplyPass(_elapsed / duration, _pass);
}

void TweenState::Complete() {
    if (_killed || _complete || !CheckTarget()) {
        return;
    }
    EnsureStarted();
    _delayElapsed = delay;
    _elapsed = duration;
    ApplyFinal();
    Finish();
}

void TweenState::Kill(bool complete) {
    if (_killed) {
        return;
    }
    if (complete) {
        // Has to run before the flag is set, because Complete does nothing on a killed tween.
        Complete();
    }
    _killed = true;
}

void TweenState::Restart() {
    if (_killed || !CheckTarget()) {
        return;
    }
    ++_generation;
    _complete = false;
    playing = true;
    _delayElapsed = 0.0f;
    _elapsed = 0.0f;
    _pass = 0;
    // Before the first start there are no captured values to show. Once captured they are kept, so
    // a restart replays from the original start value.
    if (_valuesReady) {
        ApplyPass(0.0f, 0);
    }
}

} // namespace meadow
