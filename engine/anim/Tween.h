#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Ease.h"
#include "engine/anim/LoopType.h"
#include "engine/math/Math.h"

#include <functional>
#include <memory>

namespace meadow {

class Object;
class TweenState;

// Handle to a tween: cheap to copy, empty by default, and safe to use after the tween died (every
// call then does nothing). The options return the handle so they chain after a Tweens:: call:
//   Tweens::DoScale(t, 1.2f, 0.5f).SetEase(Ease::OutBack).OnComplete([] { ... });
class Tween {
public:
    Tween() = default;
    explicit Tween(std::weak_ptr<TweenState> state) : _state(std::move(state)) {}

    // Alive: not killed, its target not destroyed. A finished tween with auto-kill off stays active.
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    explicit operator bool() const { return IsActive(); }

    // Stops the tween. Only with complete = true does it jump to the end and call its completion.
    void Kill(bool complete = false);
    void Complete();
    void Restart();
    void Pause();
    void Play();
    // Forgets the tween without touching it.
    void Reset() { _state.reset(); }

    Tween& SetEase(Ease ease);
    Tween& SetEase(Ease ease, float overshoot);
    Tween& SetEase(const AnimationCurve& curve);
    // Start at the end value given to the tween and go to the current value; applied at once.
    Tween& From();
    // Start at this value and go to the end value given to the tween; applied at once.
    Tween& From(float value);
    Tween& From(const Vector2& value);
    Tween& From(const Vector3& value);
    Tween& From(const Vector4& value);
    // The end value is an offset from the start value. Set it before From.
    Tween& SetRelative(bool relative = true);
    // count: total passes, -1 for no end.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    Tween& OnComplete(std::function<void()> fn);
    // Off: the tween stays after it finished, so it can be restarted.
    Tween& SetAutoKill(bool autoKill);
    // On: advances on real time, ignoring the time scale.
    Tween& SetUpdate(bool unscaledTime);
    // Binds the tween to an object: it dies quietly when the object is destroyed.
    Tween& SetTarget(Object* target);

private:
    std::shared_ptr<TweenState> Live() const;
    std::weak_ptr<TweenState> _state;
};

} // namespace meadow
