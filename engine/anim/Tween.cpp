/*
 * Forwards each call on a handle to the tween state it observes. The handle holds only a weak
 * pointer, and every access goes through Live, so calls on an empty, expired or killed tween
 * change nothing and still return the handle for chaining. Options are written straight into the
 * state's fields, while From acts at once on the values.
 */
#include "engine/anim/Tween.h"

#include "engine/anim/TweenState.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace meadow {

const EnumNames& MeadowEnumNames(LoopType*) {
    static const EnumNames names("LoopType", {"Restart", "Yoyo", "Incremental"});
    return names;
}

// The returned shared pointer keeps the state alive for the whole call, even if a completion
// callback makes its owner let go of it.
std::shared_ptr<TweenState> Tween::Live() const {
    auto s = _state.lock();
    return s && !s->killed() ? s : nullptr;
}

bool Tween::IsActive() const {
    auto s = Live();
    // A destroyed target is noticed by the state only at its next check, so the handle tests it
    // here as well.
    return s && (!s->hasTarget || s->target.IsValid());
}

bool Tween::IsPlaying() const {
    auto s = Live();
    return s && s->isPlaying() && (!s->hasTarget || s->target.IsValid());
}

bool Tween::IsComplete() const {
    auto s = Live();
    // With auto-kill on, a finished tween is killed right after its callback, and this then gives
    // false. Polling for completion needs SetAutoKill(false).
    return s && s->completed();
}

void Tween::Kill(bool complete) {
    if (auto s = Live()) {
        s->Kill(complete);
    }
}

void Tween::Complete() {
    if (auto s = Live()) {
        s->Complete();
    }
}

void Tween::Restart() {
    if (auto s = Live()) {
        s->Restart();
    }
}

void Tween::Pause() {
    if (auto s = Live()) {
        s->Pause();
    }
}

void Tween::Play() {
    if (auto s = Live()) {
        s->Play();
    }
}

Tween& Tween::SetEase(Ease ease) {
    if (auto s = Live()) {
        s->ease = ease;
        // A curve takes precedence over the ease in the state, so it must go or the new ease would
        // have no effect.
        s->curve.reset();
    }
    return *this;
}

Tween& Tween::SetEase(Ease ease, float overshoot) {
    if (auto s = Live()) {
        s->ease = ease;
        s->overshoot = overshoot;
        s->curve.reset();
    }
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    if (auto s = Live()) {
        s->curve = curve;
    }
    return *this;
}

namespace {
// Receives false when the tween's kind has no From for that value type. A destroyed target is not
// reported, since the rotation tween returns true for it.
void WarnFrom(bool ok) {
    if (!ok) {
        Log::Warning("Tween: From value does not fit the tween's kind; ignored");
    }
}
} // namespace

Tween& Tween::From() {
    if (auto s = Live()) {
        WarnFrom(s->FromCurrent());
    }
    return *this;
}

Tween& Tween::From(float value) {
    if (auto s = Live()) {
        WarnFrom(s->FromValue(value));
    }
    return *this;
}

Tween& Tween::From(const Vector2& value) {
    if (auto s = Live()) {
        WarnFrom(s->FromValue(value));
    }
    return *this;
}

Tween& Tween::From(const Vector3& value) {
    if (auto s = Live()) {
        WarnFrom(s->FromValue(value));
    }
    return *this;
}

Tween& Tween::From(const Vector4& value) {
    if (auto s = Live()) {
        WarnFrom(s->FromValue(value));
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (auto s = Live()) {
        s->relative = relative;
    }
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (auto s = Live()) {
        // Any negative count becomes -1 (endless) and 0 becomes a single pass.
        s->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
        s->loopType = type;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto s = Live()) {
        // Negative and NaN delays both fail the comparison and become 0.
        s->delay = seconds > 0.0f ? seconds : 0.0f;
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto s = Live()) {
        s->onComplete = std::move(fn);
    }
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (auto s = Live()) {
        s->autoKill = autoKill;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    if (auto s = Live()) {
        s->unscaled = unscaledTime;
    }
    return *this;
}

Tween& Tween::SetTarget(Object* target) {
    if (auto s = Live()) {
        // Null unbinds the tween, which then runs without watching any object.
        s->SetTarget(target);
    }
    return *this;
}

} // namespace meadow
