/*
 * Runs two routines side by side while the component is enabled. FillingRoutine takes items from
 * the trough one by one, counts them in _assembledResources and calls CreateEggAndMoveIt when the
 * count is reached, which starts a pop and passes a new egg to the barn. ChickenMovement
 * alternates at random between idling and walking; it moves _chicken, while the pops scale
 * _chickenMesh. Neither OnEnable nor OnDisable resets the count, so a partly eaten portion carries
 * over.
 */
#include "game/production/ChickenAssembler.h"

#include "engine/anim/Animator.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleEffect.h"
#include "game/audio/SoundBank.h"
#include "game/production/ChickenBarn.h"
#include "game/resources/ResourceCollector.h"
#include "game/resources/Stacker.h"

namespace meadow {

MEADOW_COMPONENT(ChickenAssembler);

ChickenAssembler::ChickenAssembler()
    : EAT_HASH(Animator::StringToHash("EatTrigger")), IS_MOVING_HASH(Animator::StringToHash("IsMoving")) {}

void ChickenAssembler::Fields(FieldVisitor& f) {
    f("_resourcesAmountToCreateNew", _resourcesAmountToCreateNew, Range(1, 1000));
    f("_resourcesToAssemble", _resourcesToAssemble);
    f("_stacker", _stacker);
    f("_timeBetweenAssemble", _timeBetweenAssemble, Range(0.0, 60.0));
    f("_chickenBarn", _chickenBarn);
    f("_eggTemplate", _eggTemplate);
    f("_eggSpawnPoint", _eggSpawnPoint);
    f("_startEggPoint", _startEggPoint);
    f("_chickenLUBound", _chickenLUBound);
    f("_chickenRDBound", _chickenRDBound);
    f("_chicken", _chicken);
    f("_chickenMesh", _chickenMesh);
    f("_chickenAnimator", _chickenAnimator);
    f("_chickenPopScaleCurve", _chickenPopScaleCurve);
    f("_featherBurst", _featherBurst);
    f("_movementSpeed", _movementSpeed, Range(0.0, 100.0));
    f("_idleTime", _idleTime, Range(0.0, 600.0));
}

void ChickenAssembler::Configure(ResourceCollector* feeder, Stacker* stacker, ChickenBarn* chickenBarn,
                                 Template eggTemplate, Transform* eggSpawnPoint, Transform* startEggPoint) {
    _resourcesToAssemble = feeder;
    _stacker = stacker;
    _chickenBarn = chickenBarn;
    _eggTemplate = std::move(eggTemplate);
    _eggSpawnPoint = eggSpawnPoint;
    _startEggPoint = startEggPoint;
}

void ChickenAssembler::SetWandering(Transform* chicken, Transform* chickenMesh, Transform* luBound, Transform* rdBound,
                                    Animator* animator) {
    _chicken = chicken;
    _chickenMesh = chickenMesh;
    _chickenLUBound = luBound;
    _chickenRDBound = rdBound;
    _chickenAnimator = animator;
}

void ChickenAssembler::OnEnable() {
    // Old handles are stopped first, so enabling twice cannot leave two eating or two walking
    // loops running.
    StopRoutine(_filling);
    StopRoutine(_movement);
    _filling = StartRoutine(FillingRoutine());
    _movement = StartRoutine(ChickenMovement());
}

void ChickenAssembler::OnDisable() {
    StopRoutine(_filling);
    StopRoutine(_movement);
    // A pop cut short would leave the chicken at its mid-pop size.
    if (_popsRunning > 0 && _chickenMesh) {
        _chickenMesh->SetLocalScale(_popRestScale);
    }
    _popsRunning = 0;
}

Routine ChickenAssembler::FillingRoutine() {
    // The delay grows with the portion size: with the default of 3, the first meal comes up to 3
    // seconds after enabling, at a different moment for each chicken.
    const float startDelay = Random::Range(0.f, static_cast<float>(_resourcesAmountToCreateNew));
    co_await WaitSeconds{startDelay};
    while (true) {
        // RemoveResource stands last because it consumes the item: while the egg stack is full or
        // a reference is null, the chain stops before it and the trough keeps its rye. At the
        // defaults, 3 items at 0.025 s apart make an egg about every 0.075 s at best.
        if (_stacker && _resourcesToAssemble && !_stacker->IsFull() && _resourcesToAssemble->RemoveResource(1, true)) {
            _assembledResources += 1;
            if (_assembledResources >= _resourcesAmountToCreateNew) {
                _assembledResources = 0;
                CreateEggAndMoveIt();
            }
        }
        co_await WaitSeconds{_timeBetweenAssemble};
    }
}

void ChickenAssembler::CreateEggAndMoveIt() {
    StartRoutine(ChickenPopAnimation());
    SoundBank::PlayAt(GameSound::Cluck, transform()->position());
    if (_featherBurst) {
        _featherBurst->Play();
    }
    // The pop, the cluck and the feathers have already started here, so a chicken without a
    // template or a barn still reacts to its meal but lays nothing.
    if (!_eggTemplate || !_chickenBarn) {
        return;
    }
    const Vector3 at = _eggSpawnPoint ? _eggSpawnPoint->position() : transform()->position();
    GameObject* egg = Instantiate(_eggTemplate, at, IdentityQuat());
    if (egg) {
        _chickenBarn->StartMoveEgg(egg, _startEggPoint);
    }
}

Routine ChickenAssembler::ChickenPopAnimation() {
    if (!_chickenMesh) {
        co_return;
    }
    if (_popsRunning == 0) {
        _popRestScale = _chickenMesh->localScale();
    }
    ++_popsRunning;
    const Vector3 rest = _popRestScale;
    float t = 0.f;
    // At POP_SPEED 3 a pop lasts about a third of a second. Because t advances before the curve is
    // read, the last pass uses a value just above 1, say 0.98 + 0.05 = 1.03. The end of the curve
    // therefore decides the size the mesh is left with, and it has to be 1 to return to rest.
    while (t <= 1.f) {
        t += Time::deltaTime() * POP_SPEED;
        _chickenMesh->SetLocalScale(rest * _chickenPopScaleCurve.Evaluate(t));
        co_await NextFrame{};
    }
    --_popsRunning;
}

// The two bounds may be any pair of opposite corners, since min and max sort each axis. A null
// bound counts as the world origin.
Vector3 ChickenAssembler::GetRandomChickenPoint() const {
    const Vector3 lu = _chickenLUBound ? _chickenLUBound->position() : Vec3::zero;
    const Vector3 rd = _chickenRDBound ? _chickenRDBound->position() : Vec3::zero;
    const float y = _chicken ? _chicken->position().y : 0.f;
    const float x = Random::Range(std::min(lu.x, rd.x), std::max(lu.x, rd.x));
    const float z = Random::Range(std::min(lu.z, rd.z), std::max(lu.z, rd.z));
    return {x, y, z};
}

Routine ChickenAssembler::ChickenMovement() {
    while (true) {
        // Yielding before the retry matters: without it this loop would spin inside a single
        // frame.
        if (!_chicken) {
            co_await NextFrame{};
            continue;
        }
        const int decision = Random::Range(0, 2);
        if (decision == 0) {
            if (_chickenAnimator) {
                _chickenAnimator->SetBool(IS_MOVING_HASH, false);
            }
            // The default idle time of 6 gives a rest of 3 to 9 seconds.
            float idle = Random::Range(0.5f * _idleTime, 1.5f * _idleTime);
            float eat = Random::Range(EAT_TIMER_MIN, EAT_TIMER_MAX);
            // The test includes zero so that an idle time of 0 still passes through one NextFrame
            // before the next decision.
            while (idle >= 0.f) {
                const float dt = Time::deltaTime();
                idle -= dt;
                eat -= dt;
                // The peck timer restarts whether or not a peck follows, so a failed draw waits
                // another 0.5 to 1.5 seconds.
                if (eat <= 0.f) {
                    eat = Random::Range(EAT_TIMER_MIN, EAT_TIMER_MAX);
                    if (Random::Range(0, 2) == 0 && _chickenAnimator) {
                        _chickenAnimator->SetTrigger(EAT_HASH);
                    }
                }
                co_await NextFrame{};
            }
            continue;
        }
        const Vector3 target = GetRandomChickenPoint();
        if (_chickenAnimator) {
            _chickenAnimator->SetBool(IS_MOVING_HASH, true);
        }
        // The target was given the chicken's own height, so this distance is a ground distance as
        // long as nothing else lifts the chicken. A target already within 0.5 ends the walk at
        // once and a new decision is drawn.
        while (Magnitude(target - _chicken->position()) > ARRIVAL_DISTANCE) {
            const float dt = Time::deltaTime();
            Vector3 d = target - _chicken->position();
            d.y = 0.f;
            d = Normalized(d);
            _chicken->SetPosition(_chicken->position() + d * (dt * _movementSpeed));
            if (SqrMagnitude(d) > 0.f) {
                // Each frame covers a share of the remaining turn: 0.02 s times TURN_SPEED 5 is 10
                // percent. The clamp stops a frame longer than 0.2 s from turning past the
                // heading.
                _chicken->SetRotation(
                    Slerp(_chicken->rotation(), LookRotation(d, Vec3::up), Mathf::Clamp01(dt * TURN_SPEED)));
            }
            co_await NextFrame{};
        }
    }
}

} // namespace meadow
