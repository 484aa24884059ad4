/*
 * Carries each egg through its own EggMovement routine: a hop of about one second, then one leg
 * per child of _eggsPath, then removal. The rolling egg is only a visual; at the end it is
 * destroyed and the stacker is asked to create a separate resource. Eggs share nothing but the
 * barn's settings and _eggsCollected, so several can roll at once. The Ref is read again after
 * every wait, and an egg destroyed on the way ends its routine uncounted.
 */
#include "game/production/ChickenBarn.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/resources/Stacker.h"

#include <algorithm>

namespace meadow {

MEADOW_COMPONENT(ChickenBarn);

void ChickenBarn::Fields(FieldVisitor& f) {
    AbstractBarn::Fields(f);
    f("_stacker", _stacker);
    f("_eggsPath", _eggsPath);
    f("_yFlyingCurve", _yFlyingCurve);
    f("_eggMovementSpeed", _eggMovementSpeed, Range(0.01, 100.0));
    f("_eggHeight", _eggHeight, Range(0.0, 100.0));
}

void ChickenBarn::Configure(Stacker* stacker, Transform* eggsPath, AnimationCurve yFlyingCurve) {
    _stacker = stacker;
    _eggsPath = eggsPath;
    _yFlyingCurve = std::move(yFlyingCurve);
}

void ChickenBarn::StartMoveEgg(GameObject* egg, Transform* eggStartPoint) {
    StartRoutine(EggMovement(Ref<GameObject>(egg), eggStartPoint));
}

Routine ChickenBarn::EggMovement(Ref<GameObject> egg, Transform* eggStartPoint) {
    if (!egg) {
        co_return;
    }

    // The hop out of the chicken onto the start of the path.
    const Vector3 start = egg->transform()->position();
    // Without a start point the egg hops on the spot.
    const Vector3 end = eggStartPoint ? eggStartPoint->position() : start;
    float t = 0.f;
    while (t <= 1.f) {
        GameObject* live = egg.get();
        if (!live) {
            co_return;
        }
        t += Time::deltaTime();
        // t can step past 1 on the last pass, so k is capped to land the egg's ground position
        // exactly on end.
        const float k = std::min(t, 1.f);
        live->transform()->SetPosition(start + (end - start) * k + Vec3::up * (_eggHeight * _yFlyingCurve.Evaluate(t)));
        Transform* mesh = live->transform()->childCount() > 0 ? live->transform()->GetChild(0) : nullptr;
        if (mesh) {
            // A new tilt between 75 and 105 degrees is drawn every frame and weighted by k, so the
            // wobble grows from nothing to full over the hop.
            const Quaternion tilt = AngleAxis(Random::Range(HOP_TILT_MIN, HOP_TILT_MAX), Vec3::right);
            mesh->SetLocalRotation(Slerp(IdentityQuat(), tilt, k));
        }
        co_await NextFrame{};
    }

    // The roll along the path, on the ground plane.
    const int points = _eggsPath ? _eggsPath->childCount() : 0;
    for (int i = 0; i < points; ++i) {
        Transform* point = _eggsPath->GetChild(i);
        GameObject* first = egg.get();
        if (!first) {
            co_return;
        }
        Vector3 toPoint = point->position() - first->transform()->position();
        toPoint.y = 0.f;
        // The direction is fixed for the whole leg; the arrival test below projects the remaining
        // way onto it.
        const Vector3 d = Normalized(toPoint);
        while (true) {
            GameObject* live = egg.get();
            if (!live) {
                co_return;
            }
            Transform* node = live->transform();
            const Vector3 target = point->position();
            // The tolerance follows the time scale: 0.1 at normal speed, 0.2 at double. It
            // measures height too, so an egg rolling well above its point ends the leg through the
            // projection test instead.
            if (Magnitude(target - node->position()) <= ARRIVAL_DISTANCE * Time::timeScale()) {
                break;
            }
            const float dt = Time::deltaTime();
            const float step = dt * _eggMovementSpeed;
            Vector3 rest = target - node->position();
            rest.y = 0.f;
            // A step that reaches or passes the point puts the egg on it: a long frame must not
            // carry an egg past its point and away for good.
            const bool arrives = glm::dot(rest, d) <= step;
            // At speed 5 a 0.016 s frame steps 0.08, so with 0.05 left the egg is placed on the
            // point, keeping its own height.
            if (arrives) {
                node->SetPosition({target.x, node->position().y, target.z});
            } else {
                node->SetPosition(node->position() + d * step);
            }
            if (SqrMagnitude(d) > 0.f) {
                const Quaternion facing = LookRotation(d, Vec3::up) * AngleAxis(90.f, Vec3::up);
                node->SetRotation(Slerp(node->rotation(), facing, Mathf::Clamp01(dt * TURN_SPEED)));
            }
            if (node->childCount() > 0) {
                node->GetChild(0)->Rotate(Vec3::up, dt * _eggMovementSpeed * SPIN_FACTOR);
            }
            co_await NextFrame{};
            // Leaving after the wait lets the egg be seen on the point for a frame before the next
            // leg begins.
            if (arrives) {
                break;
            }
        }
    }

    if (GameObject* live = egg.get()) {
        Destroy(live);
    }
    _eggsCollected += 1;
    // With the limit at 3, the fourth finished egg is the first to be stacked. An egg that finds
    // the stack full is counted and gone, with no resource made for it.
    if (_eggsCollected > EGGS_BEFORE_STACKING && _stacker && !_stacker->IsFull()) {
        _stacker->CreateNewResource();
    }
    co_await NextFrame{};
}

} // namespace meadow
