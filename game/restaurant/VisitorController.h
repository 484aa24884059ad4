#pragma once

#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"

#include <functional>
#include <vector>

namespace meadow {

class CashStacker;
class ResourceTable;
class SittingPointController;
class Transform;
class Visitor;

// The visitor service of a restaurant. Each visitor handed over by the queue runs one routine:
// reserve a seat, walk to the product on the table and take it (the queue's callback then frees
// the front cell), carry it to the seat, sit and drink, walk to the cash table and pay there (the
// pile makes the product's price in coins from where the visitor stands), walk to the exit and
// vanish in an effect. Arrivals are tested after every update, on squared horizontal distances.
// A visitor destroyed at any moment ends its service: its seat is freed and its drink goes with it.
class VisitorController : public Behaviour {
public:
    void Init(ResourceTable* milkShakeTable, SittingPointController* sittingPointController, CashStacker* cashStacker);
    // Serves the visitor for the product in the table's cell; callback runs once it has the product.
    void AddVisitor(Visitor* visitor, int index, std::function<void()> callback);
    // Ends the visitor's service (agent off, routine stopped, drink destroyed, seat freed) and, with
    // isDestroy, the visitor.
    void StopLogic(Visitor* visitor, bool isDestroy);

    void LateUpdate() override;
    void Fields(FieldVisitor& f) override;

    // Visitors being served, in the order they were handed over.
    std::vector<Visitor*> visitors() const;
    float sittingDuration() const { return _sittingDuration; }
    // For scenes built in code; files set them through Fields.
    void Configure(Transform* cashTable, Transform* exit, const Template& particleTemplate, float sittingDuration);

    static constexpr float PAY_DELAY = 0.5f;
    static constexpr float LEAVE_DELAY = 1.f;

private:
    Routine LogicRoutine(Ref<Visitor> visitor, int index, std::function<void()> callback);
    Routine MilkshakeDrinkingAnimation(Ref<Visitor> visitor, int pointIndex);
    void SetTarget(Visitor* visitor, const Vector3& targetPosition, float offset);
    static float GetSqrDistance(const Vector3& a, const Vector3& b);

    Template _particleTemplate;
    Transform* _cashTable = nullptr;
    Transform* _exit = nullptr;
    float _sittingDuration = 10.f;
    float _minSqrDistanceForGetMilkshake = 9.f;
    float _minSqrDistanceForSitting = 2.f;
    float _minSqrDistanceForCash = 2.f;

    ResourceTable* _milkShakeTable = nullptr;
    SittingPointController* _sittingPointController = nullptr;
    CashStacker* _cashStacker = nullptr;
    std::vector<Ref<Visitor>> _visitors;
};

} // namespace meadow
