/*
 * Runs each visitor from the table to a seat, on to the cash point and out of the exit. AddVisitor
 * starts one LogicRoutine per visitor, which sets a target and then waits for IsMoving to drop.
 * LateUpdate clears that flag on arrival and keeps the drink at the hand. StopLogic is the common
 * way out, both for a finished visit and for a visitor destroyed midway. Since a visitor can
 * vanish during a wait, the routine checks its reference again before using it.
 */
#include "game/restaurant/VisitorController.h"

#include "engine/anim/Tweens.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavAgent.h"
#include "game/resources/ResourceChunk.h"
#include "game/restaurant/CashStacker.h"
#include "game/restaurant/ResourceTable.h"
#include "game/restaurant/SittingPointController.h"
#include "game/restaurant/Visitor.h"
#include "game/restaurant/VisitorAnimationController.h"

#include <algorithm>
#include <string>

namespace meadow {

MEADOW_COMPONENT(VisitorController);

namespace {
constexpr float TURN_TO_SEAT = 0.2f;
constexpr float SIT_DOWN_RATE = 2.f;
constexpr float STAND_UP_RATE = 4.f;
// Squared distances: sitting ends within about 0.32 units of the seat, standing up within about
// 0.22 of the starting point.
constexpr float SEATED_SQR = 0.1f;
constexpr float STOOD_UP_SQR = 0.05f;

void SetMove(Visitor* visitor, bool value) {
    if (VisitorAnimationController* animation = visitor->GetAnimationController()) {
        animation->SetMoveValue(value);
    }
}

void EnableAgent(Visitor* visitor, bool value) {
    if (visitor->NAgent) {
        visitor->NAgent->SetEnabled(value);
    }
}
} // namespace

void VisitorController::Fields(FieldVisitor& f) {
    f("_particleTemplate", _particleTemplate);
    f("_cashTable", _cashTable);
    f("_exit", _exit);
    f("_sittingDuration", _sittingDuration);
    f("_minSqrDistanceForGetMilkshake", _minSqrDistanceForGetMilkshake);
    f("_minSqrDistanceForSitting", _minSqrDistanceForSitting);
    f("_minSqrDistanceForCash", _minSqrDistanceForCash);
}

void VisitorController::Configure(Transform* cashTable, Transform* exit, const Template& particleTemplate,
                                  float sittingDuration) {
    _cashTable = cashTable;
    _exit = exit;
    _particleTemplate = particleTemplate;
    _sittingDuration = sittingDuration;
}

void VisitorController::Init(ResourceTable* milkShakeTable, SittingPointController* sittingPointController,
                             CashStacker* cashStacker) {
    _milkShakeTable = milkShakeTable;
    _sittingPointController = sittingPointController;
    _cashStacker = cashStacker;
}

std::vector<Visitor*> VisitorController::visitors() const {
    std::vector<Visitor*> out;
    for (const Ref<Visitor>& ref : _visitors) {
        if (ref.IsValid()) {
            out.push_back(ref.get());
        }
    }
    return out;
}

// The index is the table cell the visitor is to be served from. The callback runs once the visitor
// has been to that cell, and not at all if it is gone before.
void VisitorController::AddVisitor(Visitor* visitor, int index, std::function<void()> callback) {
    if (!visitor) {
        return;
    }
    _visitors.emplace_back(visitor);
    visitor->VisitorController = Ref<VisitorController>(this);
    visitor->MainLogic = StartRoutine(LogicRoutine(Ref<Visitor>(visitor), index, std::move(callback)));
}

// Ends a visit at any stage and gives back what the visitor holds: its routine, drink and seat.
// Pass false for isDestroy when the object is already on its way out.
void VisitorController::StopLogic(Visitor* visitor, bool isDestroy) {
    if (!visitor) {
        return;
    }
    visitor->IsMoving = false;
    EnableAgent(visitor, false);
    // Entries whose visitor is gone are dropped in the same pass.
    std::erase_if(_visitors, [visitor](const Ref<Visitor>& ref) { return !ref || ref.get() == visitor; });
    StopRoutine(visitor->MainLogic);
    if (ResourceChunk* drink = visitor->GetResource()) {
        Destroy(drink->gameObject());
    }
    if (visitor->AvailableIndex != SittingPointController::NO_SEAT && _sittingPointController) {
        _sittingPointController->ExemptPosition(visitor->AvailableIndex);
        visitor->AvailableIndex = SittingPointController::NO_SEAT;
    }
    // Cleared before the destruction below, so that the visitor's OnDestroy finds no service and
    // does not come back here.
    visitor->VisitorController = Ref<VisitorController>();
    if (isDestroy) {
        Destroy(visitor->gameObject());
    }
}

float VisitorController::GetSqrDistance(const Vector3& a, const Vector3& b) {
    // Height is left out: offsets of 3 in x and 4 in z give 25, however far apart the points are
    // in y.
    return (a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z);
}

// The offset is a squared distance and must be above zero, as arrival means being strictly closer
// than it. 0.25 stands for half a unit.
void VisitorController::SetTarget(Visitor* visitor, const Vector3& targetPosition, float offset) {
    visitor->OffsetForSqrDistance = offset;
    if (visitor->NAgent) {
        visitor->NAgent->SetDestination(targetPosition);
    }
    visitor->Target = targetPosition;
    visitor->IsMoving = true;
}

void VisitorController::LateUpdate() {
    for (const Ref<Visitor>& ref : _visitors) {
        Visitor* visitor = ref.IsValid() ? ref.get() : nullptr;
        if (!visitor) {
            continue;
        }
        const Vector3 at = visitor->transform()->position();
        if (visitor->IsMoving) {
            visitor->IsMoving = GetSqrDistance(at, visitor->Target) >= visitor->OffsetForSqrDistance;
        }
        if (ResourceChunk* drink = visitor->resource()) {
            drink->transform()->SetRotation(IdentityQuat());
            // The drink is placed at the hand each frame, after the frame's other movement, and
            // kept upright. A visitor without a hand carries it one unit up from its own position.
            drink->transform()->SetPosition(visitor->Hand ? visitor->Hand->position() : at + Vec3::up);
        }
    }
}

// The whole visit in order: reserve a seat, fetch the product, sit and drink, pay, leave. No
// product is taken until a seat is reserved.
Routine VisitorController::LogicRoutine(Ref<Visitor> visitor, int index, std::function<void()> callback) {
    SittingPointController* seats = _sittingPointController;
    int seat = SittingPointController::NO_SEAT;
    int* seatOut = &seat;
    // This condition has a side effect: the call that succeeds also reserves the seat. It writes
    // through a pointer to the routine's own local, which outlives the wait.
    auto seatFree = [seats, seatOut] {
        *seatOut = seats ? seats->GetAvailablePointIndex() : SittingPointController::NO_SEAT;
        return *seatOut != SittingPointController::NO_SEAT;
    };
    // Without a seating component this wait never ends, which is why seats is used unchecked
    // below.
    co_await WaitUntil{seatFree};
    Visitor* v = visitor.IsValid() ? visitor.get() : nullptr;
    if (!v) {
        // The seat is not yet recorded in the visitor, so StopLogic cannot free it and it has to
        // be given back here.
        seats->ExemptPosition(seat);
        co_return;
    }
    // From here on StopLogic can free the seat, so the later early exits simply return.
    v->AvailableIndex = seat;
    EnableAgent(v, true);
    co_await NextFrame{};

    Ref<Visitor> watched = visitor;
    auto walking = [watched] { return watched.IsValid() && watched->IsMoving; };
    if (!visitor.IsValid()) {
        co_return;
    }
    SetMove(visitor.get(), true);
    {
        // Walks to the product itself when one lies in the cell, otherwise to the cell's place.
        ResourceChunk* waiting = _milkShakeTable ? _milkShakeTable->resource(index) : nullptr;
        const Vector3 at = waiting ? waiting->transform()->position()
                                   : (_milkShakeTable ? _milkShakeTable->GetFreeCellPosition(index) : Vec3::zero);
        SetTarget(visitor.get(), at, _minSqrDistanceForGetMilkshake);
    }
    co_await WaitWhile{walking};
    if (!visitor.IsValid()) {
        co_return;
    }

    // The product is taken on arrival and may be missing by then. Such a visitor still sits and
    // leaves, but pays nothing.
    ResourceChunk* product = _milkShakeTable ? _milkShakeTable->GetResourceForIndex(index) : nullptr;
    const bool served = product != nullptr;
    // The kind is kept now because the drink is destroyed before the payment needs it.
    const ResourceType kind = product ? product->ResourceType : ResourceType::MilkShake;
    visitor->SetResource(product);
    if (VisitorAnimationController* animation = visitor->GetAnimationController()) {
        animation->SetCarryLayer(1.f);
    }
    if (callback) {
        callback();
    }
    SetTarget(visitor.get(), seats->GetPosition(seat), _minSqrDistanceForSitting);
    co_await WaitWhile{walking};
    if (!visitor.IsValid()) {
        co_return;
    }

    // The agent is off while the animation moves the transform directly.
    EnableAgent(visitor.get(), false);
    co_await Nested{MilkshakeDrinkingAnimation(visitor, seat)};
    if (!visitor.IsValid()) {
        co_return;
    }

    // Freed before the walk to the cash point, so the next visitor can have the seat. The index is
    // reset with it, or StopLogic would later free a seat that may belong to someone else.
    seats->ExemptPosition(seat);
    visitor->AvailableIndex = SittingPointController::NO_SEAT;
    EnableAgent(visitor.get(), true);
    // Without a cash point the target is the visitor's own position, so the walk ends at the next
    // LateUpdate.
    SetTarget(visitor.get(), _cashTable ? _cashTable->position() : visitor->transform()->position(),
              _minSqrDistanceForCash);
    co_await WaitWhile{walking};
    co_await WaitSeconds{PAY_DELAY};
    if (!visitor.IsValid()) {
        co_return;
    }

    SetMove(visitor.get(), false);
    if (served) {
        Log::Info(std::string("resourceChunk.ResourceType -> ") + ResourceTypeName(kind));
        if (_cashStacker) {
            _cashStacker->Spawn(kind, visitor->transform());
        }
    }
    co_await WaitSeconds{LEAVE_DELAY};
    if (!visitor.IsValid()) {
        co_return;
    }

    SetMove(visitor.get(), true);
    SetTarget(visitor.get(), _exit ? _exit->position() : visitor->transform()->position(), _minSqrDistanceForCash);
    co_await WaitWhile{walking};
    if (!visitor.IsValid()) {
        co_return;
    }

    if (_particleTemplate) {
        // Parented to the service and not to the visitor, so the effect outlasts the visitor's
        // destruction.
        Instantiate(_particleTemplate, visitor->transform()->position() + Vec3::up, IdentityQuat(), transform());
    }
    co_await NextFrame{};
    if (visitor.IsValid()) {
        StopLogic(visitor.get(), true);
    }
}

// Eases the visitor onto the seat, waits, then eases it back to where it stood, so that the agent
// resumes close to the spot where it was switched off.
Routine VisitorController::MilkshakeDrinkingAnimation(Ref<Visitor> visitor, int pointIndex) {
    if (!visitor.IsValid()) {
        co_return;
    }
    Transform* t = visitor->transform();
    const Vector3 start = t->position();
    Transform* seat = _sittingPointController->GetPointTransform(pointIndex);
    if (!seat) {
        co_return;
    }
    Tweens::DoRotate(t, seat->eulerAngles(), TURN_TO_SEAT);
    while (visitor.IsValid() && GetSqrDistance(t->position(), seat->position()) > SEATED_SQR) {
        // Moves a share of the remaining way each frame, hence the distance test instead of an
        // exact match. At 0.02 s a frame the share is 4 percent, and a seat 1 unit away takes
        // about 29 frames.
        t->SetPosition(Lerp(t->position(), seat->position(), Time::deltaTime() * SIT_DOWN_RATE));
        co_await NextFrame{};
    }
    if (!visitor.IsValid()) {
        co_return;
    }
    VisitorAnimationController* animation = visitor->GetAnimationController();
    SetMove(visitor.get(), false);
    if (animation) {
        animation->SetSittingValue(true);
        animation->SetCarryLayer(0.f);
    }
    co_await WaitSeconds{_sittingDuration};
    if (!visitor.IsValid()) {
        co_return;
    }
    if (animation) {
        animation->SetSittingValue(false);
    }
    while (visitor.IsValid() && GetSqrDistance(t->position(), start) > STOOD_UP_SQR) {
        t->SetPosition(Lerp(t->position(), start, Time::deltaTime() * STAND_UP_RATE));
        co_await NextFrame{};
    }
    if (!visitor.IsValid()) {
        co_return;
    }
    SetMove(visitor.get(), true);
    // The drink lasts until the visitor has stood up. GetResource clears the reference first, so
    // LateUpdate no longer moves it; an unserved visitor has none.
    if (ResourceChunk* drink = visitor->GetResource()) {
        Destroy(drink->gameObject());
    }
}

} // namespace meadow
