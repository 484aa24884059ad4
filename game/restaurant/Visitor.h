#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"

namespace meadow {

class NavAgent;
class ResourceChunk;
class Transform;
class VisitorAnimationController;
class VisitorController;

// A restaurant visitor: its navigation agent, the hand that holds its drink, the drink, and the
// target the service walks it to. The drink rides under the visitor's node, so it goes when the
// visitor goes; a visitor destroyed at any moment tells its service, which frees its seat.
class Visitor : public Behaviour {
public:
    // Takes the animator and finds the hand ("mixamorig:LeftHand", itself first, then below).
    void Init();
    void SetResource(ResourceChunk* resource);
    // Hands the drink over and forgets it; null when none is held.
    ResourceChunk* GetResource();
    bool CheckAvailabilityResource() const;
    // The drink held, without handing it over.
    ResourceChunk* resource() const;
    VisitorAnimationController* GetAnimationController() const { return _animationController; }

    void Fields(FieldVisitor& f) override;
    void OnDestroy() override;

    // The facing wanted while waiting in the queue.
    Vector3 Direction{0.f, 0.f, -1.f};
    Transform* Hand = nullptr;
    NavAgent* NAgent = nullptr;
    RoutineHandle MainLogic;
    Ref<meadow::VisitorController> VisitorController;
    Vector3 Target{0.f};
    // Arrival threshold, a squared horizontal distance.
    float OffsetForSqrDistance = 0.f;
    // The seat reserved, or -1.
    int AvailableIndex = -1;
    bool IsMoving = false;

private:
    VisitorAnimationController* _animationController = nullptr;
    Ref<ResourceChunk> _resource;
};

} // namespace meadow
