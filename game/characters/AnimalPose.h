#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

#include <string>
#include <vector>

namespace meadow {

class Animator;

// Poses an animal built of primitives (the cows, the hens) from its animator. While the eat bool
// is set the head pivot bows to the trough and nods as it chews; each eat trigger plays one peck
// (down and up again), each look trigger one glance up. While the moving bool is set the legs step, neighbours in the
// list against each other (left, right; or front-left, front-right, back-right, back-left). Otherwise the animal idles:
// the body breathes, the tail sways and the head looks about a little. The head and tail pivots rest unrotated, so
// their parts hang off them; any node may be missing and an empty parameter name is never set.
class AnimalPose : public Behaviour {
public:
    void Fields(FieldVisitor& f) override;
    void Awake() override;
    void LateUpdate() override;

    // How far a peck of the given length has bowed the head after t seconds: 0 at both ends, 1 in
    // the middle, 0 outside.
    static float Peck(float t, float duration);
    // The head's pitch in degrees for an eating weight (0 up, 1 bowed) at a time in seconds.
    static float HeadPitch(float eating, float time, float bow, float chew);

    // The eating weight now (0..1), for tests and the inspector.
    float eating() const { return _eating; }

private:
    Animator* _animator = nullptr;
    Transform* _body = nullptr;
    Transform* _head = nullptr;
    Transform* _tail = nullptr;
    std::vector<Transform*> _legs;
    std::string _eatParameter = "Eat";
    std::string _eatTrigger;
    std::string _movingParameter;
    std::string _lookTrigger;
    // Degrees of the bow to eat (positive is down) and of the chewing nod about it.
    float _eatBow = 45.f;
    float _chewNod = 6.f;
    float _peckDuration = 0.5f;
    // The glance's pitch at its height (negative is up) and its length.
    float _lookRaise = -25.f;
    float _lookDuration = 1.2f;
    // Per second: how fast the head goes down and up, and the steps while moving.
    float _bowSpeed = 4.f;
    float _stepRate = 3.f;
    float _legSwing = 30.f;
    float _tailSway = 15.f;
    float _breath = 0.015f;

    int _eatId = 0;
    int _eatTriggerId = 0;
    int _movingId = 0;
    int _lookId = 0;
    float _eating = 0.f;
    float _peck = -1.f;
    float _look = -1.f;
    float _stepPhase = 0.f;
    float _stride = 0.f;
    Vector3 _bodyRest{0.f};
};

} // namespace meadow
