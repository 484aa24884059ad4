/*
 * Holds the state of one visitor while its service drives it through the public fields. Init fills
 * in the components the fields left empty, and SetResource and GetResource pass the drink in and
 * out. On destruction the visitor reports to its service.
 */
#include "game/restaurant/Visitor.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavAgent.h"
#include "game/core/StringsContainer.h"
#include "game/resources/ResourceChunk.h"
#include "game/restaurant/VisitorAnimationController.h"
#include "game/restaurant/VisitorController.h"

namespace meadow {

MEADOW_COMPONENT(Visitor);

void Visitor::Fields(FieldVisitor& f) {
    f("NAgent", NAgent);
    f("OffsetForSqrDistance", OffsetForSqrDistance);
    f("_animationController", _animationController);
}

void Visitor::Init() {
    if (!_animationController) {
        _animationController = GetComponent<VisitorAnimationController>();
    }
    if (_animationController) {
        _animationController->Init();
    }
    if (!NAgent) {
        NAgent = GetComponent<NavAgent>();
    }
    Transform* self = transform();
    Hand = self->gameObject()->name() == StringsContainer::LeftHandName
               ? self
               : self->FindDeep(StringsContainer::LeftHandName);
}

void Visitor::SetResource(ResourceChunk* resource) {
    _resource = Ref<ResourceChunk>(resource);
    if (resource) {
        // Parenting ties the drink's life to the visitor. GetResource does not undo it; it only
        // drops the reference.
        resource->transform()->SetParent(transform(), true);
    }
}

ResourceChunk* Visitor::GetResource() {
    ResourceChunk* resource = _resource.get();
    _resource = Ref<ResourceChunk>();
    return resource;
}

ResourceChunk* Visitor::resource() const {
    return _resource.IsValid() ? _resource.get() : nullptr;
}

bool Visitor::CheckAvailabilityResource() const {
    return _resource.IsValid();
}

void Visitor::OnDestroy() {
    // The type is qualified because the member of the same name hides it. StopLogic gets false as
    // the object is already being destroyed, and once it has cleared the reference there is
    // nothing to report.
    if (meadow::VisitorController* controller = VisitorController.get()) {
        controller->StopLogic(this, false);
    }
}

} // namespace meadow
