#pragma once

#include "engine/core/Component.h"
#include "game/workers/AnimalType.h"

namespace meadow {

class AnimalsController;
class CameraMovement;

// The zone near a companion that offers it: the first time the player walks in, the companion's
// panel opens and the zone removes itself, so it fires once per scene load. Other bodies (workers,
// visitors) pass through unnoticed. A zone whose animal is already owned removes itself at Init.
// The showcase variant (_useCreoLogic) also turns the camera to the selection pose and hides the
// player's figure for good.
class AnimalTrigger : public Component {
public:
    void Init(AnimalsController* animalsController, CameraMovement* cameraMovement);

    AnimalType animalType() const { return _animalType; }
    bool isUsed() const { return _isUsed; }
    // For scenes built in code; a file sets them through Fields.
    void SetAnimalType(AnimalType type) { _animalType = type; }
    void SetUseCreoLogic(bool value) { _useCreoLogic = value; }

    void Fields(FieldVisitor& f) override;
    void OnTriggerEnter(Collider& other) override;

private:
    void Remove();

    bool _useCreoLogic = false;
    AnimalType _animalType = AnimalType::Dog;
    AnimalsController* _animalsController = nullptr;
    CameraMovement* _cameraMovement = nullptr;
    // Set once the zone has fired or found its animal owned; its destroy waits for the frame's end.
    bool _isUsed = false;
};

} // namespace meadow
