#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Ease.h"
#include "engine/anim/Easing.h"
#include "engine/anim/LoopType.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

#include <functional>
#include <optional>

namespace meadow {

// One running tween: its options, its clock and the values it drives. Owned by the TweenSystem;
// handles (Tween) only observe it. Subclasses capture their start and end values and apply them.
class TweenState {
public:
    TweenState();
    virtual ~TweenState() = default;
    TweenState(const TweenState&) = delete;
    TweenState& operator=(const TweenState&) = delete;

    // Options.
    Ref<Object> target;
    bool hasTarget = false;
    float duration = 0.0f;
    float delay = 0.0f;
    int loops = 1; // -1: without end
    LoopType loopType = LoopType::Restart;
    Ease ease;
    float overshoot = Easing::DEFAULT_OVERSHOOT;
    std::optional<AnimationCurve> curve;
    bool relative = false;
    bool autoKill = true;
    bool unscaled = false;
    std::function<void()> onComplete;

    void SetTarget(Object* object);

    // One frame of the given length.
    void Advance(float dt);
    // Jumps to the end of the last pass (of the current pass when looping without end) and
    // calls the completion once.
    void Complete();
    void Kill(bool complete);
    // Back to the start of the first pass, delay included, and playing.
    void Restart();
    void Pause() { playing = false; }
    void Play() { playing = true; }

    bool killed() const { return _killed; }
    bool completed() const { return _complete; }
    bool isPlaying() const { return !_killed && !_complete && playing; }
    bool playing = true;

    // Start value applied at once: From() swaps the current value in as the end, From(v) starts
    // at v. They return false when the tween drives no value of that type.
    virtual bool FromCurrent() { return false; }
    virtual bool FromValue(float) { return false; }
    virtual bool FromValue(const Vector2&) { return false; }
    virtual bool FromValue(const Vector3&) { return false; }
    virtual bool FromValue(const Vector4&) { return false; }

protected:
    // Reads the start value and works out the end (called once, when the delay is over).
    virtual void Startup() = 0;
    // Sets the value at eased fraction e of one pass, plus `passes` whole changes (Incremental).
    virtual void Apply(float e, float passes) = 0;

    // False (and the tween killed quietly) when its target is gone.
    bool CheckTarget();
    // From() and From(v) capture the values themselves; Startup must then keep them.
    bool _valuesReady = false;

private:
    float EaseAt(float fraction) const;
    void ApplyPass(float fraction, int pass);
    void ApplyFinal();
    void Finish();
    void EnsureStarted();

    bool _killed = false;
    bool _complete = false;
    bool _started = false;
    float _delayElapsed = 0.0f;
    float _elapsed = 0.0f; // within the current pass
    int _pass = 0;         // passes completed
    unsigned _generation = 0;
};

} // namespace meadow
