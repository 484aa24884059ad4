#include "game/production/Blender.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleEffect.h"
#include "game/audio/SoundBank.h"
#include "game/production/BlenderCollector.h"
#include "game/production/BlenderShaker.h"
#include "game/resources/ResourceChunk.h"
#include "game/tutorial/TutorStep.h"

#include <algorithm>

namespace meadow {

MEADOW_COMPONENT(Blender);

void Blender::Fields(FieldVisitor& f) {
    f("_particle", _particle);
    f("_yFlyingCurve", _yFlyingCurve);
    f("_maxHeight", _maxHeight);
    f("_rotationCurve", _rotationCurve);
    f("_finishPoint", _finishPoint);
    f("_timeBetweenFilling", _timeBetweenFilling);
    f("_timeBetweenAssemble", _timeBetweenAssemble);
    f("_timeToFly", _timeToFly);
    f("_capacity", _capacity);
}

void Blender::Configure(Transform* finishPoint, int capacity, float timeBetweenFilling, float timeBetweenAssemble,
                        float timeToFly) {
    _finishPoint = finishPoint;
    _capacity = capacity;
    _timeBetweenFilling = timeBetweenFilling;
    _timeBetweenAssemble = timeBetweenAssemble;
    _timeToFly = timeToFly;
}

void Blender::Init(BlenderCollector* blenderCollector, BlenderShaker* blenderShaker) {
    _blenderCollector = blenderCollector;
    _blenderShaker = blenderShaker;
    _initialised = true;
    StartRoutines();
}

// Deactivation stops the routines; once initialised they come back with the object.
void Blender::OnEnable() {
    if (_initialised) {
        StartRoutines();
    }
}

void Blender::StartRoutines() {
    StopRoutine(_filling);
    StopRoutine(_assembling);
    _filling = StartRoutine(FillingRoutine());
    _assembling = StartRoutine(AssembleRoutine());
}

bool Blender::IsFull() const {
    return _milkshakeAmount + _milkAmount + static_cast<int>(_flyingResources.size()) >= _capacity;
}

bool Blender::GetMilkShake() {
    if (_milkshakeAmount <= 0) {
        return false;
    }
    _milkshakeAmount -= 1;
    if (_particle && _milkshakeAmount <= 0 && _milkAmount <= 0) {
        _particle->Stop();
    }
    return true;
}

Routine Blender::FillingRoutine() {
    while (true) {
        if (_blenderCollector && !IsFull() && _blenderCollector->CheckResourceAmount()) {
            if (ResourceChunk* chunk = _blenderCollector->GetResource()) {
                _flyingResources.emplace_back(chunk);
                Transform* node = chunk->transform();
                node->SetParent(_finishPoint ? _finishPoint : transform(), true);
                chunk->StartPosition = node->localPosition();
                chunk->FinishPosition = Vec3::zero;
                chunk->StartRotation = AngleAxis(180.f, Vec3::up);
                chunk->t = 0.f;
            }
        }
        co_await WaitSeconds{_timeBetweenFilling};
    }
}

Routine Blender::AssembleRoutine() {
    while (true) {
        if (_milkAmount > 0) {
            _milkAmount -= 1;
            _milkshakeAmount += 1;
            SoundBank::PlayAt(GameSound::Blender, transform()->position());
        }
        co_await WaitSeconds{_timeBetweenAssemble};
    }
}

void Blender::Update() {
    for (size_t i = 0; i < _flyingResources.size();) {
        ResourceChunk* chunk = _flyingResources[i].get();
        if (!chunk) {
            // Milk taken out of the line by someone else never reaches the bowl.
            _flyingResources.erase(_flyingResources.begin() + static_cast<long>(i));
            continue;
        }
        if (chunk->t >= 1.f) {
            _flyingResources.erase(_flyingResources.begin() + static_cast<long>(i));
            AddResource(chunk);
            continue;
        }
        MoveResource(chunk);
        ++i;
    }
}

void Blender::MoveResource(ResourceChunk* chunk) {
    chunk->t += Time::deltaTime() / _timeToFly;
    Transform* node = chunk->transform();
    Vector3 position = Lerp(chunk->StartPosition, chunk->FinishPosition, chunk->t);
    node->SetLocalPosition(position + Vec3::up * (_yFlyingCurve.Evaluate(chunk->t) * _maxHeight));
    node->SetRotation(Nlerp(IdentityQuat(), chunk->StartRotation, std::min(_rotationCurve.Evaluate(chunk->t), 1.f)));
}

void Blender::AddResource(ResourceChunk* chunk) {
    Destroy(chunk->gameObject());
    const bool wasEmpty = _milkAmount == 0;
    _milkAmount += 1;
    if (wasEmpty) {
        if (_particle) {
            _particle->Play();
        }
        OnTutorEvent(static_cast<int>(TutorStep::PourMilk));
    }
    if (_blenderShaker) {
        _blenderShaker->ForceShake(FORCE_SHAKE_SHARE * _timeBetweenAssemble);
    }
}

} // namespace meadow
