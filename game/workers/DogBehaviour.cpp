/*
 * Adds the dog's own parts to the shared animal behaviour. Activation also switches on the moving
 * animation; each frame then runs following, the material and the carrying pose in that order, so
 * the material gets the position after the step.
 */
#include "game/workers/DogBehaviour.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"

namespace meadow {

MEADOW_COMPONENT(DogBehaviour);

DogBehaviour::DogBehaviour() {
    Type = AnimalType::Dog;
}

void DogBehaviour::Fields(FieldVisitor& f) {
    AnimalBehaviour::Fields(f);
    f("_backpackPoint", _backpackPoint);
    f("_material", _material);
}

void DogBehaviour::ActivateBehaviour() {
    AnimalBehaviour::ActivateBehaviour();
    SetMoveValueInAnimator(true);
}

void DogBehaviour::Update() {
    if (_isMove) {
        Follow(Time::deltaTime());
    }
    if (_material) {
        _material->SetVector(DOG_POS_ARG, Vector4(transform()->position(), 0.f));
    }
    if (_animator) {
        // Counted from the point's children each frame, so the pose needs no signal when the load
        // changes.
        const bool carrying = _backpackPoint && _backpackPoint->childCount() > 0;
        _animator->SetLayerWeight(CARRY_LAYER, carrying ? 1.f : 0.f);
    }
}

} // namespace meadow
