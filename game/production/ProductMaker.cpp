/*
 * Runs the common part of a machine: two endless routines for taking and making, and the flights
 * between them. A derived TakePass hands items to Launch, which lists them as flights; Update
 * moves them and reports each one through Landed or Lost, and MakePass works on what the derived
 * class has counted.
 */
#include "game/production/ProductMaker.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/resources/ResourceChunk.h"

#include <algorithm>

namespace meadow {

void ProductMaker::MakerFields(FieldVisitor& f) {
    f("_yFlyingCurve", _yFlyingCurve);
    f("_maxHeight", _maxHeight, Range(0.0, 100.0));
    f("_rotationCurve", _rotationCurve);
    f("_finishPoint", _finishPoint);
    f("_timeBetweenFilling", _timeBetweenFilling, Range(0.01, 60.0));
    f("_timeBetweenAssemble", _timeBetweenAssemble, Range(0.01, 60.0));
    f("_timeToFly", _timeToFly, Range(0.01, 10.0));
    f("_capacity", _capacity, Range(1, 1000));
}

void ProductMaker::Configure(Transform* finishPoint, int capacity, float timeBetweenFilling, float timeBetweenAssemble,
                             float timeToFly) {
    _finishPoint = finishPoint;
    _capacity = capacity;
    _timeBetweenFilling = timeBetweenFilling;
    _timeBetweenAssemble = timeBetweenAssemble;
    _timeToFly = timeToFly;
}

void ProductMaker::StartWork() {
    _started = true;
    // Stopping the old routines first keeps a repeated start from running two loops of the same
    // kind, which would double the pace.
    StopRoutine(_taking);
    StopRoutine(_making);
    _taking = StartRoutine(TakeRoutine());
    _making = StartRoutine(MakeRoutine());
}

// Deactivation stops the routines; once started they come back with the object.
void ProductMaker::OnEnable() {
    if (_started) {
        StartWork();
    }
}

Routine ProductMaker::TakeRoutine() {
    while (true) {
        TakePass();
        co_await WaitSeconds{_timeBetweenFilling};
    }
}

Routine ProductMaker::MakeRoutine() {
    while (true) {
        MakePass();
        co_await WaitSeconds{_timeBetweenAssemble};
    }
}

void ProductMaker::Launch(ResourceChunk* chunk, ResourceType type) {
    _flights.push_back({Ref<ResourceChunk>(chunk), type});
    Transform* node = chunk->transform();
    node->SetParent(_finishPoint ? _finishPoint : transform(), true);
    // Read after the reparenting, because the flight runs in the finish point's local space, where
    // zero is the point itself.
    chunk->StartPosition = node->localPosition();
    chunk->FinishPosition = Vec3::zero;
    chunk->StartRotation = AngleAxis(180.f, Vec3::up);
    // An item may come with t left at 1 by an earlier flight, as from a BackStacker; Update would
    // then land it at once.
    chunk->t = 0.f;
}

void ProductMaker::Update() {
    // The index moves on only past items still in flight, since an erase shifts the next one into
    // the same place.
    for (size_t i = 0; i < _flights.size();) {
        ResourceChunk* chunk = _flights[i].chunk.get();
        if (chunk && chunk->t < 1.f) {
            Fly(chunk);
            ++i;
            continue;
        }
        // Off the list before the machine hears of it, so that what it does then cannot upset the walk.
        const ResourceType type = _flights[i].type;
        _flights.erase(_flights.begin() + static_cast<long>(i));
        if (!chunk) {
            Lost(type);
            continue;
        }
        Destroy(chunk->gameObject());
        Landed(chunk, type);
    }
}

void ProductMaker::Fly(ResourceChunk* chunk) {
    // With _timeToFly at 0.5, a frame of 0.1 seconds adds 0.2. An item that reaches 1 here is
    // landed by the next Update, not by this one. The divisor must be above zero.
    chunk->t += Time::deltaTime() / _timeToFly;
    Transform* node = chunk->transform();
    Vector3 position = Lerp(chunk->StartPosition, chunk->FinishPosition, chunk->t);
    node->SetLocalPosition(position + Vec3::up * (_yFlyingCurve.Evaluate(chunk->t) * _maxHeight));
    // Here StartRotation is the turn at the end of the flight: the item goes from no rotation
    // toward it, and the curve is capped at 1 so as not to overshoot.
    node->SetRotation(Nlerp(IdentityQuat(), chunk->StartRotation, std::min(_rotationCurve.Evaluate(chunk->t), 1.f)));
}

} // namespace meadow
