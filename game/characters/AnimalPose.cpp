/*
 * Turns the animator's bools and triggers into rotations of an animal's pivot nodes, frame by
 * frame. Awake hashes the parameter names and notes the body's rest position, so names changed
 * later have no effect. LateUpdate then reads the animator, advances the timers, eases the weights
 * and writes the nodes. The peck and glance timers count seconds while they run and are negative
 * when idle.
 */
#include "game/characters/AnimalPose.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace meadow {

MEADOW_COMPONENT(AnimalPose);

namespace {

constexpr float CHEW_RATE = 2.5f;   // nods per second
constexpr float BREATH_RATE = 0.4f; // breaths per second
constexpr float TAIL_RATE = 0.7f;
constexpr float LOOK_RATE = 0.13f;
constexpr float LOOK_ANGLE = 12.f;

// A sine between -1 and 1 that completes rate cycles per second.
float Wave(float time, float rate) {
    return std::sin(time * rate * 2.f * Mathf::PI);
}

} // namespace

void AnimalPose::Fields(FieldVisitor& f) {
    f("_animator", _animator);
    f("_body", _body);
    f("_head", _head);
    f("_tail", _tail);
    f("_legs", _legs);
    f("_eatParameter", _eatParameter);
    f("_eatTrigger", _eatTrigger);
    f("_movingParameter", _movingParameter);
    f("_lookTrigger", _lookTrigger);
    f("_eatBow", _eatBow, Range(-180.0, 180.0));
    f("_chewNod", _chewNod, Range(0.0, 90.0));
    f("_peckDuration", _peckDuration, Range(0.05, 5.0));
    f("_lookRaise", _lookRaise, Range(-90.0, 90.0));
    f("_lookDuration", _lookDuration, Range(0.05, 5.0));
    f("_bowSpeed", _bowSpeed, Range(0.1, 100.0));
    f("_stepRate", _stepRate, Range(0.0, 20.0));
    f("_legSwing", _legSwing, Range(-90.0, 90.0));
    f("_tailSway", _tailSway, Range(-90.0, 90.0));
    f("_breath", _breath, Range(0.0, 1.0));
}

void AnimalPose::Awake() {
    if (!_animator) {
        _animator = GetComponentInChildren<Animator>(true);
    }
    _eatId = Animator::StringToHash(_eatParameter);
    _eatTriggerId = Animator::StringToHash(_eatTrigger);
    _movingId = Animator::StringToHash(_movingParameter);
    _lookId = Animator::StringToHash(_lookTrigger);
    // Breathing is added to this stored position each frame, not to the current one, so the body
    // cannot drift.
    if (_body) {
        _bodyRest = _body->localPosition();
    }
}

// Half a sine wave: with a duration of 0.5, t = 0.125 gives sin(45°), about 0.71. The duration
// test comes before the division, so a zero length gives 0.
float AnimalPose::Peck(float t, float duration) {
    if (t < 0.f || t > duration || duration <= 0.f) {
        return 0.f;
    }
    return std::sin(t / duration * Mathf::PI);
}

// The weight scales bow and nod together, so a raised head does not chew. Fully bowed with a bow
// of 45 and a chew of 6, the pitch moves between 39 and 51 degrees.
float AnimalPose::HeadPitch(float eating, float time, float bow, float chew) {
    const float e = Mathf::Clamp01(eating);
    return e * (bow + chew * Wave(time, CHEW_RATE));
}

void AnimalPose::LateUpdate() {
    if (!_animator) {
        return;
    }
    const float dt = Time::deltaTime();
    const float now = Time::time();
    const bool held = !_eatParameter.empty() && _animator->GetBool(_eatId);
    const bool moving = !_movingParameter.empty() && _animator->GetBool(_movingId);
    // Consuming the trigger makes it start one peck only. A new trigger during a peck starts the
    // curve again from the beginning.
    if (!_eatTrigger.empty() && _animator->ConsumeTrigger(_eatTriggerId)) {
        _peck = 0.f;
    }
    if (!_lookTrigger.empty() && _animator->ConsumeTrigger(_lookId)) {
        _look = 0.f;
    }
    float glance = 0.f;
    if (_look >= 0.f) {
        _look += dt;
        // Past its duration Peck returns 0, so the frame that ends the glance already shows the
        // head at rest.
        glance = Peck(_look, _lookDuration);
        if (_look > _lookDuration) {
            _look = -1.f;
        }
    }
    float target = held ? 1.f : 0.f;
    if (_peck >= 0.f) {
        _peck += dt;
        // The larger value wins, so a peck during a held bow does not lift the head.
        target = std::max(target, Peck(_peck, _peckDuration));
        if (_peck > _peckDuration) {
            _peck = -1.f;
        }
    }
    // A peck follows its own curve; the held bow eases in and out.
    const float step = dt * _bowSpeed;
    // Without a peck the weight moves by at most one step per frame. At a bow speed of 4 a full
    // bow takes a quarter of a second.
    _eating = _peck >= 0.f ? target : std::clamp(target, _eating - step, _eating + step);

    if (_head) {
        // Looking about fades out as the head bows or glances up, and stops while moving, so these
        // motions do not fight over the same pivot.
        const float about = (1.f - _eating) * (1.f - glance) * (moving ? 0.f : LOOK_ANGLE * Wave(now, LOOK_RATE));
        const float pitch = HeadPitch(_eating, now, _eatBow, _chewNod) + glance * _lookRaise;
        _head->SetLocalRotation(Euler(pitch, about, 0.f));
    }
    // The stride eases too, so a stop does not snap the legs straight.
    _stride = std::clamp(moving ? 1.f : 0.f, _stride - dt * 4.f, _stride + dt * 4.f);
    // The phase is accumulated, not computed from the clock, so an easing stride changes the pace
    // without a jump in the legs. The remainder keeps it below 1.
    _stepPhase = std::fmod(_stepPhase + dt * _stepRate * _stride, 1.f);
    const float swing = Wave(_stepPhase, 1.f) * _legSwing * _stride;
    for (size_t i = 0; i < _legs.size(); ++i) {
        if (_legs[i]) {
            _legs[i]->SetLocalRotation(Euler(i % 2 == 0 ? swing : -swing, 0.f, 0.f));
        }
    }
    if (_tail) {
        const float rate = _eating > 0.5f ? TAIL_RATE * 2.f : TAIL_RATE;
        _tail->SetLocalRotation(Euler(0.f, _tailSway * Wave(now, rate), 0.f));
    }
    if (_body) {
        _body->SetLocalPosition(_bodyRest + Vector3(0.f, _breath * Wave(now, BREATH_RATE), 0.f));
    }
}

} // namespace meadow
