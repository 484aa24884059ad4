/*
 * Turns the player's entry into a zone into an offer of an animal. Init supplies the controller
 * and camera and drops the zone if the save data already has the animal. OnTriggerEnter then
 * filters the contacts, opens one of two views and ends in Remove.
 */
#include "game/workers/AnimalTrigger.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/SaveManager.h"
#include "game/player/CameraMovement.h"
#include "game/player/PlayerController.h"
#include "game/workers/AnimalsController.h"

namespace meadow {

MEADOW_COMPONENT(AnimalTrigger);

void AnimalTrigger::Fields(FieldVisitor& f) {
    f("_useCreoLogic", _useCreoLogic);
    f("_animalType", _animalType);
}

void AnimalTrigger::Init(AnimalsController* animalsController, CameraMovement* cameraMovement) {
    _animalsController = animalsController;
    _cameraMovement = cameraMovement;
    if (SaveManager::GetSaveDataByType(_animalType)) {
        Remove();
    }
}

void AnimalTrigger::OnTriggerEnter(Collider& other) {
    // Without a controller the contact is ignored and the zone isn't used up, so it can still fire
    // after Init.
    if (_isUsed || !_animalsController) {
        return;
    }
    PlayerController* player = other.gameObject()->GetComponent<PlayerController>();
    if (!player) {
        return;
    }
    if (_useCreoLogic) {
        _animalsController->ShowAnimalUICreo();
        if (_cameraMovement) {
            _cameraMovement->ZoomForAnimalSwitch();
        }
        for (MeshRenderer* mesh : player->gameObject()->GetComponentsInChildren<MeshRenderer>()) {
            mesh->gameObject()->SetActive(false);
        }
    } else {
        _animalsController->ShowUI(_animalType);
    }
    Remove();
}

void AnimalTrigger::Remove() {
    // Set first because the object outlives this call: a second contact in the same frame must not
    // open the panel again.
    _isUsed = true;
    Destroy(gameObject());
}

} // namespace meadow
