#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/production/AbstractBarn.h"

namespace meadow {

class GameObject;
class Stacker;
class Transform;

// The chicken barn. Every egg a chicken lays hops out onto the start of the egg path, rolls along
// the path's points and is counted into the barn's egg stack at its end.
class ChickenBarn : public AbstractBarn {
public:
    // Eggs that finish the path after the scene loads before any reaches the stack.
    static constexpr int EGGS_BEFORE_STACKING = 3;
    static constexpr float ARRIVAL_DISTANCE = 0.1f; // times the time scale
    static constexpr float HOP_TILT_MIN = 75.f;
    static constexpr float HOP_TILT_MAX = 105.f;
    static constexpr float TURN_SPEED = 5.f;
    static constexpr float SPIN_FACTOR = 30.f; // degrees per world unit rolled

    void StartMoveEgg(GameObject* egg, Transform* eggStartPoint);

    Stacker* stacker() const { return _stacker; }
    Transform* eggsPath() const { return _eggsPath; }
    int eggsCollected() const { return _eggsCollected; }
    // For scenes built in code; files set them through Fields.
    void Configure(Stacker* stacker, Transform* eggsPath, AnimationCurve yFlyingCurve);
    void SetEggMovement(float speed, float height) {
        _eggMovementSpeed = speed;
        _eggHeight = height;
    }

    void Fields(FieldVisitor& f) override;

private:
    Routine EggMovement(Ref<GameObject> egg, Transform* eggStartPoint);

    Stacker* _stacker = nullptr;
    Transform* _eggsPath = nullptr;
    AnimationCurve _yFlyingCurve;
    float _eggMovementSpeed = 5.f;
    float _eggHeight = 5.f;
    int _eggsCollected = 0;
};

} // namespace meadow
