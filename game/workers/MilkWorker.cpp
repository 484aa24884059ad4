/*
 * Runs a carrier between one output stack and whatever takes its product. Each round of MainLogic
 * walks to the waiting point, then checks in turn that the stack is there, that a delivery target
 * exists and that there is something to load; the first check that fails sets the status and
 * restarts the round after a delay. Only then does it circle the stack, ask FindDelivery again and
 * walk to the target. Objects are held through Ref because they may vanish during a wait.
 */
#include "game/workers/MilkWorker.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/resources/ResourceCollector.h"
#include "game/resources/ResourceType.h"
#include "game/resources/Stacker.h"
#include "game/restaurant/Shop.h"
#include "game/workers/IntakePoint.h"

#include <limits>

namespace meadow {

MEADOW_COMPONENT(MilkWorker);

namespace {

bool Usable(const GameObject* point) {
    return point && point->IsAlive() && point->activeInHierarchy();
}

GameObject* ObjectOf(Transform* node) {
    return node ? node->gameObject() : nullptr;
}

} // namespace

void MilkWorker::Fields(FieldVisitor& f) {
    Worker::Fields(f);
    f("_status", _status);
}

void MilkWorker::InitMilkWorker(Stacker* stacker, Transform* waitPoint, Transform* blenderPoint,
                                const std::vector<Transform*>& circlePoints) {
    _milkStacker = stacker;
    _waitPoint = ObjectOf(waitPoint);
    _blenderPoint = ObjectOf(blenderPoint);
    _circlePoints.clear();
    for (Transform* point : circlePoints) {
        // A null point is kept as a null entry, which MoveAroundMilkStacker skips.
        _circlePoints.emplace_back(ObjectOf(point));
    }
}

bool MilkWorker::StackUsable() const {
    const Stacker* stack = _milkStacker.get();
    return stack && stack->IsAlive() && stack->gameObject()->activeInHierarchy();
}

// The delivery point wins whenever it is usable, even if the stack is gone. Otherwise the stack
// must exist, since its kind decides which collectors qualify. On false, target and point are left
// as they were.
bool MilkWorker::FindDelivery(GameObject*& target, Vector3& point) {
    if (Usable(_blenderPoint.get())) {
        target = _blenderPoint.get();
        point = target->transform()->position();
        return true;
    }
    if (!StackUsable()) {
        return false;
    }
    const ResourceType kind = _milkStacker->resourceType();
    ResourceCollector* intake = _foundIntake.get();
    // A cached intake is kept while it still works, even if a nearer one is built later.
    if (!intake || !intake->IsAlive() || !intake->isActiveAndEnabled() || !intake->Accepts(kind)) {
        // Looked up only while there is none: an intake built later (a bakery) is found then.
        intake = nullptr;
        const double now = Time::time();
        if (now < _nextIntakeSearch) {
            return false;
        }
        // Set before the result is known, so failed searches are limited too. After a search at
        // time 12 the next can run at 17, even if the intake found is lost at 13; until then the
        // answer is false.
        _nextIntakeSearch = now + INTAKE_SEARCH_INTERVAL;
        const Vector3 here = transform()->position();
        float best = std::numeric_limits<float>::max();
        for (ResourceCollector* candidate : FindObjectsOfType<ResourceCollector>()) {
            // Workers carry to production; the shop's counter buys from the player only.
            if (candidate->GetComponentInParent<Shop>()) {
                continue;
            }
            const float d = GetSqrDistance(here, candidate->transform()->position());
            // Height is ignored in the distance, and of two equally near collectors the first one
            // found stays.
            if (candidate->Accepts(kind) && d < best) {
                best = d;
                intake = candidate;
            }
        }
        _foundIntake = intake;
    }
    if (!intake) {
        return false;
    }
    target = intake->gameObject();
    point = IntakePoint(*intake);
    return true;
}

Routine MilkWorker::MainLogic() {
    while (true) {
        if (!Usable(_waitPoint.get())) {
            _status = "waiting: no waiting point";
            co_await WaitSeconds{WAIT_DELAY};
            continue;
        }
        // The walk comes before the checks, so the worker spends its waits beside the stack and
        // not at the last delivery.
        co_await Nested{MoveRoutine(_waitPoint->transform()->position())};
        if (!StackUsable()) {
            _status = "waiting: its output stack is not there (not built yet)";
            co_await WaitSeconds{WAIT_DELAY};
            continue;
        }
        GameObject* delivery = nullptr;
        Vector3 point{0.f};
        // Asked before loading, so the worker does not pick up products that nothing takes.
        if (!FindDelivery(delivery, point)) {
            _status = std::string("waiting: nothing takes ") + ResourceTypeName(_milkStacker->resourceType()) +
                      " yet (its intake is not built)";
            co_await WaitSeconds{WAIT_DELAY};
            continue;
        }
        if (!_milkStacker->CheckAvailabilityResources()) {
            _status = "waiting: the stack is empty";
            co_await WaitSeconds{WAIT_DELAY};
            continue;
        }
        _status = "loading";
        co_await Nested{MoveAroundMilkStacker()};
        // The intake may have gone while it loaded: look again before walking there.
        if (!FindDelivery(delivery, point)) {
            continue;
        }
        _status = "delivering";
        // Held as a Ref so that the check after the walk can tell a target reached from one
        // destroyed on the way.
        Ref<GameObject> target = delivery;
        co_await Nested{MoveToNodeRoutine(target, point)};
        if (target.IsValid() && target->activeInHierarchy()) {
            co_await WaitSeconds{DELIVERY_WAIT};
            co_await WaitSeconds{DELIVERY_WAIT};
        }
    }
}

Routine MilkWorker::MoveAroundMilkStacker() {
    for (size_t i = 0; i < _circlePoints.size(); ++i) {
        // Checked before each point, because the stack can disappear during the walk to the
        // previous one.
        if (!StackUsable()) {
            break;
        }
        if (!Usable(_circlePoints[i].get())) {
            continue;
        }
        Ref<GameObject> stack = _milkStacker->gameObject();
        // The object watched is the stack, not the circle point: losing the stack ends the walk,
        // while the point's position is read once at its start.
        co_await Nested{MoveToNodeRoutine(stack, _circlePoints[i]->transform()->position())};
    }
    // Takes at least one frame, even with no usable circle points.
    co_await NextFrame{};
}

} // namespace meadow
