#pragma once

#include "engine/anim/Tween.h"
#include "engine/math/Math.h"

#include <functional>

namespace meadow {

class Object;
class Transform;

// Starts tweens on the current runtime's TweenSystem. They play at once, with the default ease
// (shakes and punches: linear), and read their start value when their delay is over. Tweens of a
// node are bound to its scene object; getter/setter tweens are bound to `target` when given.
// Without a runtime, or with a null node, the returned handle is empty.
class Tweens {
public:
    // World position.
    static Tween DoMove(Transform* t, const Vector3& to, float duration);
    static Tween DoMoveX(Transform* t, float to, float duration);
    static Tween DoMoveY(Transform* t, float to, float duration);
    static Tween DoMoveZ(Transform* t, float to, float duration);
    // Local position.
    static Tween DoLocalMove(Transform* t, const Vector3& to, float duration);
    static Tween DoLocalMoveX(Transform* t, float to, float duration);
    static Tween DoLocalMoveY(Transform* t, float to, float duration);
    static Tween DoLocalMoveZ(Transform* t, float to, float duration);
    // To Euler degrees the shortest way; with SetRelative, by Euler degrees (any amount).
    static Tween DoRotate(Transform* t, const Vector3& eulerDegrees, float duration);
    static Tween DoLocalRotate(Transform* t, const Vector3& eulerDegrees, float duration);
    // Local scale.
    static Tween DoScale(Transform* t, const Vector3& to, float duration);
    static Tween DoScale(Transform* t, float uniform, float duration);

    // Shakes around the local pose, ending on it. randomness in degrees (0..180).
    static Tween DoShakeRotation(Transform* t, float duration, const Vector3& strength, int vibrato = 10,
                                 float randomness = 90.0f, bool fadeOut = true);
    static Tween DoShakePosition(Transform* t, float duration, const Vector3& strength, int vibrato = 10,
                                 float randomness = 90.0f, bool fadeOut = true);
    static Tween DoShakeScale(Transform* t, float duration, const Vector3& strength, int vibrato = 10,
                              float randomness = 90.0f, bool fadeOut = true);
    // Swings along the punch vector and back, fading to the local pose.
    static Tween DoPunchRotation(Transform* t, const Vector3& punch, float duration, int vibrato = 10,
                                 float elasticity = 1.0f);
    static Tween DoPunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato = 10,
                                 float elasticity = 1.0f);
    static Tween DoPunchScale(Transform* t, const Vector3& punch, float duration, int vibrato = 10,
                              float elasticity = 1.0f);

    // Any value through a getter and a setter: material floats, canvas-group alpha (DoFloat),
    // UI sizes (DoVector2), colours (DoColor).
    static Tween DoFloat(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
                         Object* target = nullptr);
    static Tween DoVector2(std::function<Vector2()> getter, std::function<void(const Vector2&)> setter,
                           const Vector2& to, float duration, Object* target = nullptr);
    static Tween DoVector3(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                           const Vector3& to, float duration, Object* target = nullptr);
    static Tween DoColor(std::function<Color()> getter, std::function<void(const Color&)> setter, const Color& to,
                         float duration, Object* target = nullptr);

    // Kills every tween bound to the object (a node's tweens are bound to its scene object).
    static int Kill(Object* target, bool complete = false);
    static int Kill(Transform* t, bool complete = false);
    static size_t ActiveCount();
};

} // namespace meadow
