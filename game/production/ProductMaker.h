#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/resources/ResourceType.h"
#include "game/tutorial/ITutorEventsExecutor.h"

#include <vector>

namespace meadow {

class ResourceChunk;
class Transform;

// A machine that takes items from its intakes, flies each into its finish point along a hill and
// makes products from what has landed; the products wait here for the conveyor. Once started, a
// take pass runs every _timeBetweenFilling seconds and a make pass every _timeBetweenAssemble
// seconds, from the start on and again whenever the object comes back active.
class ProductMaker : public Behaviour, public ITutorEventsExecutor {
public:
    void Update() override;
    void OnEnable() override;

    // Takes one finished product; false, and nothing changed, when none is ready.
    virtual bool TakeProduct() = 0;

    int flyingCount() const { return static_cast<int>(_flights.size()); }
    // For scenes built in code; files set them through Fields.
    void Configure(Transform* finishPoint, int capacity, float timeBetweenFilling, float timeBetweenAssemble,
                   float timeToFly);

protected:
    explicit ProductMaker(int capacity) : _capacity(capacity) {}

    // Marks the machine started and (re)starts both passes, each running once at once.
    void StartWork();
    // Takes what the machine wants from its intakes, sending each item off with Launch.
    virtual void TakePass() = 0;
    // Turns what has landed into products.
    virtual void MakePass() = 0;
    // An item counted as `type` has landed; its destroy is already asked (it is freed at the frame's end).
    virtual void Landed(ResourceChunk* chunk, ResourceType type) = 0;
    // An item counted as `type` was destroyed by someone else on its way.
    virtual void Lost(ResourceType /*type*/) {}

    // Puts the item under the finish point and starts its flight there; it is counted as `type`
    // until it lands or is lost.
    void Launch(ResourceChunk* chunk, ResourceType type);

    // The flight and pace fields every machine has, as they appear in its file.
    void MakerFields(FieldVisitor& f);

    int _capacity;
    float _timeBetweenAssemble = 1.f;

private:
    Routine TakeRoutine();
    Routine MakeRoutine();
    void Fly(ResourceChunk* chunk);

    struct Flight {
        Ref<ResourceChunk> chunk;
        ResourceType type;
    };

    AnimationCurve _yFlyingCurve;
    float _maxHeight = 1.f;
    AnimationCurve _rotationCurve = AnimationCurve::Linear01();
    Transform* _finishPoint = nullptr;
    float _timeBetweenFilling = 0.3f;
    float _timeToFly = 0.5f;

    std::vector<Flight> _flights;
    RoutineHandle _taking;
    RoutineHandle _making;
    bool _started = false;
};

} // namespace meadow
