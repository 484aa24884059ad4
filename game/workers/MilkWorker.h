#pragma once

#include "engine/core/Object.h"
#include "game/resources/ResourceType.h"
#include "game/workers/Worker.h"

#include <string>
#include <vector>

namespace meadow {

class ResourceCollector;
class Stacker;

// A carrying worker: waits beside an output stack, walks around it to load whenever it holds
// products, walks to the collector that takes them, stands there while it does, and returns. The
// delivery goes to its delivery point or, without one, to the nearest active collector that takes
// the stack's kind; while there is none it waits at its stack and says so in its status.
class MilkWorker : public Worker {
public:
    static constexpr float WAIT_DELAY = 1.f;
    static constexpr float DELIVERY_WAIT = 1.f; // waited twice at the delivery point
    // While no intake exists the scene is searched for one at most this often: a search walks it.
    static constexpr float INTAKE_SEARCH_INTERVAL = 5.f;

    // The circle points are copied: a list changed later does not reach a walk under way.
    void InitMilkWorker(Stacker* stacker, Transform* waitPoint, Transform* blenderPoint,
                        const std::vector<Transform*>& circlePoints);

    // The object it would deliver to now (its delivery point, else the nearest intake of its
    // stack's kind) and where to stand; false while there is nowhere to go.
    bool FindDelivery(GameObject*& target, Vector3& point);

    // State for the inspector and tests.
    const std::string& status() const { return _status; }
    Stacker* milkStacker() const { return _milkStacker.get(); }

    void Fields(FieldVisitor& f) override;

protected:
    Routine MainLogic() override;

private:
    Routine MoveAroundMilkStacker();
    bool StackUsable() const;

    Ref<Stacker> _milkStacker;
    // Points are watched through their objects: a point destroyed or hidden is no target.
    Ref<GameObject> _waitPoint;
    Ref<GameObject> _blenderPoint;
    std::vector<Ref<GameObject>> _circlePoints;
    Ref<ResourceCollector> _foundIntake;
    double _nextIntakeSearch = 0.0;
    // Why the worker does what it does, for the inspector; written by the worker.
    std::string _status;
};

} // namespace meadow
