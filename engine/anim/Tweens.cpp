/*
 * Builds the state object for each kind of tween and hands it to the running TweenSystem. Plain
 * values go through StartValue, single position axes through Axis, shakes and punches through
 * Shake, while rotations construct a RotateTween directly; these paths all meet in Start, which
 * fills in duration and target before the system takes the state. The getters and setters made
 * here capture the raw Transform pointer, and such tweens are bound to the node's game object,
 * which is also the key Kill uses to find them.
 */
#include "engine/anim/Tweens.h"

#include "engine/anim/RotateTween.h"
#include "engine/anim/ShakeTween.h"
#include "engine/anim/TweenSystem.h"
#include "engine/anim/ValueTween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace meadow {

namespace {

// Takes ownership of the state and passes it on with std::move, so duration and target have to be
// set before Add. Without a system the state is destroyed on return and the caller gets an empty
// handle plus a warning in the log.
Tween Start(std::shared_ptr<TweenState> state, float duration, Object* target) {
    TweenSystem* system = TweenSystem::Current();
    if (!system) {
        Log::Warning("Tween started without a runtime; it will not run");
        return Tween();
    }
    state->duration = duration;
    state->SetTarget(target);
    return system->Add(std::move(state));
}

// Callers spell out T, because it cannot be deduced from a lambda that still has to convert to
// std::function. The target goes to Start and not to the ValueTween constructor, which knows just
// the accessors and the end value.
template <class T>
Tween StartValue(std::function<T()> getter, std::function<void(const T&)> setter, const T& to, float duration,
                 Object* target) {
    return Start(std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), to), duration, target);
}

// One axis of a position: the other two are read back every frame, so other movers keep them.
Tween Axis(Transform* t, int axis, float to, float duration, bool world) {
    // Checked here so that the one-axis functions can pass their node straight through;
    // t->gameObject() at the end would dereference a null node.
    if (!t) {
        return Tween();
    }
    std::function<float()> get;
    std::function<void(const float&)> set;
    if (world) {
        // The axis is the index into the vector: 0 is x, 1 is y, 2 is z.
        get = [t, axis] { return t->position()[axis]; };
        set = [t, axis](const float& v) {
            // Reads the whole position at the time of the write and replaces one component. With
            // the node at (1, 2, 3), axis 1 and v = 5, it writes (1, 5, 3), so an X tween and a Y
            // tween can run on one node together.
            Vector3 p = t->position();
            p[axis] = v;
            t->SetPosition(p);
        };
    } else {
        // Same scheme in the parent's space; getter and setter must use the same space, or the
        // start value would not match what is written.
        get = [t, axis] { return t->localPosition()[axis]; };
        set = [t, axis](const float& v) {
            Vector3 p = t->localPosition();
            p[axis] = v;
            t->SetLocalPosition(p);
        };
    }
    return StartValue<float>(std::move(get), std::move(set), to, duration, t->gameObject());
}

// Shared by shakes and punches, which differ in mode and in what they pass: a punch sends its
// vector as strength and its elasticity in the randomness slot.
Tween Shake(Transform* t, ShakeTween::Channel channel, ShakeTween::Mode mode, float duration, const Vector3& strength,
            int vibrato, float randomness, bool fadeOut) {
    if (!t) {
        return Tween();
    }
    return Start(std::make_shared<ShakeTween>(t, channel, mode, strength, vibrato, randomness, fadeOut), duration,
                 t->gameObject());
}

} // namespace

Tween Tweens::DoMove(Transform* t, const Vector3& to, float duration) {
    // The check has to come before the call below, since t->gameObject() is evaluated as one of
    // its arguments.
    if (!t) {
        return Tween();
    }
    return StartValue<Vector3>([t] { return t->position(); }, [t](const Vector3& v) { t->SetPosition(v); }, to,
                               duration, t->gameObject());
}

// A null node is handled inside Axis, so the one-axis variants need no check of their own.
Tween Tweens::DoMoveX(Transform* t, float to, float duration) {
    return Axis(t, 0, to, duration, true);
}
Tween Tweens::DoMoveY(Transform* t, float to, float duration) {
    return Axis(t, 1, to, duration, true);
}
Tween Tweens::DoMoveZ(Transform* t, float to, float duration) {
    return Axis(t, 2, to, duration, true);
}

Tween Tweens::DoLocalMove(Transform* t, const Vector3& to, float duration) {
    if (!t) {
        return Tween();
    }
    return StartValue<Vector3>([t] { return t->localPosition(); }, [t](const Vector3& v) { t->SetLocalPosition(v); },
                               to, duration, t->gameObject());
}

Tween Tweens::DoLocalMoveX(Transform* t, float to, float duration) {
    return Axis(t, 0, to, duration, false);
}
Tween Tweens::DoLocalMoveY(Transform* t, float to, float duration) {
    return Axis(t, 1, to, duration, false);
}
Tween Tweens::DoLocalMoveZ(Transform* t, float to, float duration) {
    return Axis(t, 2, to, duration, false);
}

// Uses RotateTween instead of ValueTween, whose component-wise blend would not keep a quaternion
// at unit length. The Euler angles are handed over unconverted, which keeps amounts above 180
// degrees intact for relative turns.
Tween Tweens::DoRotate(Transform* t, const Vector3& eulerDegrees, float duration) {
    if (!t) {
        return Tween();
    }
    return Start(std::make_shared<RotateTween>([t] { return t->rotation(); },
                                               [t](const Quaternion& q) { t->SetRotation(q); }, eulerDegrees),
                 duration, t->gameObject());
}

Tween Tweens::DoLocalRotate(Transform* t, const Vector3& eulerDegrees, float duration) {
    if (!t) {
        return Tween();
    }
    return Start(std::make_shared<RotateTween>([t] { return t->localRotation(); },
                                               [t](const Quaternion& q) { t->SetLocalRotation(q); }, eulerDegrees),
                 duration, t->gameObject());
}

Tween Tweens::DoScale(Transform* t, const Vector3& to, float duration) {
    if (!t) {
        return Tween();
    }
    return StartValue<Vector3>([t] { return t->localScale(); }, [t](const Vector3& v) { t->SetLocalScale(v); }, to,
                               duration, t->gameObject());
}

// Spreads the number over the three components, so 2 becomes (2, 2, 2), and leaves the null check
// to the vector overload.
Tween Tweens::DoScale(Transform* t, float uniform, float duration) {
    return DoScale(t, Vector3(uniform), duration);
}

Tween Tweens::DoShakeRotation(Transform* t, float duration, const Vector3& strength, int vibrato, float randomness,
                              bool fadeOut) {
    return Shake(t, ShakeTween::Channel::Rotation, ShakeTween::Mode::Shake, duration, strength, vibrato, randomness,
                 fadeOut);
}

Tween Tweens::DoShakePosition(Transform* t, float duration, const Vector3& strength, int vibrato, float randomness,
                              bool fadeOut) {
    return Shake(t, ShakeTween::Channel::Position, ShakeTween::Mode::Shake, duration, strength, vibrato, randomness,
                 fadeOut);
}

Tween Tweens::DoShakeScale(Transform* t, float duration, const Vector3& strength, int vibrato, float randomness,
                           bool fadeOut) {
    return Shake(t, ShakeTween::Channel::Scale, ShakeTween::Mode::Shake, duration, strength, vibrato, randomness,
                 fadeOut);
}

// Fading is fixed to true for punches, so unlike the shakes they offer no fadeOut parameter. Note
// that punch comes before duration here, while Shake takes duration first.
Tween Tweens::DoPunchRotation(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return Shake(t, ShakeTween::Channel::Rotation, ShakeTween::Mode::Punch, duration, punch, vibrato, elasticity, true);
}

Tween Tweens::DoPunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return Shake(t, ShakeTween::Channel::Position, ShakeTween::Mode::Punch, duration, punch, vibrato, elasticity, true);
}

Tween Tweens::DoPunchScale(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return Shake(t, ShakeTween::Channel::Scale, ShakeTween::Mode::Punch, duration, punch, vibrato, elasticity, true);
}

Tween Tweens::DoFloat(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
                      Object* target) {
    // ValueTween<float> stores a setter taking const float&, so the by-value setter is wrapped. It
    // is moved into the lambda, which then owns it for as long as the state lives.
    return StartValue<float>(
        std::move(getter), [set = std::move(setter)](const float& v) { set(v); }, to, duration, target);
}

// A null target leaves the tween unbound, and Kill cannot reach it by object. Whatever the getter
// and setter refer to must then stay alive while the tween runs.
Tween Tweens::DoVector2(std::function<Vector2()> getter, std::function<void(const Vector2&)> setter, const Vector2& to,
                        float duration, Object* target) {
    return StartValue<Vector2>(std::move(getter), std::move(setter), to, duration, target);
}

Tween Tweens::DoVector3(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter, const Vector3& to,
                        float duration, Object* target) {
    return StartValue<Vector3>(std::move(getter), std::move(setter), to, duration, target);
}

Tween Tweens::DoColor(std::function<Color()> getter, std::function<void(const Color&)> setter, const Color& to,
                      float duration, Object* target) {
    return StartValue<Color>(std::move(getter), std::move(setter), to, duration, target);
}

namespace {
// Looks the system up through the runtime and gives null when there is no runtime, so callers have
// to test the result.
TweenSystem* Existing() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->GetSystem<TweenSystem>() : nullptr;
}
} // namespace

int Tweens::Kill(Object* target, bool complete) {
    TweenSystem* system = Existing();
    // A null target returns 0 without asking the system, so passing null never acts on tweens that
    // were started without a target.
    return system && target ? system->Kill(target, complete) : 0;
}

int Tweens::Kill(Transform* t, bool complete) {
    // Maps the node to the game object its tweens were bound to. This also ends getter/setter
    // tweens that were given that same object as target.
    return t ? Kill(t->gameObject(), complete) : 0;
}

size_t Tweens::ActiveCount() {
    TweenSystem* system = Existing();
    return system ? system->activeCount() : 0;
}

} // namespace meadow
