/*
 * Answers the two choices of the dog offer: BuyDog has the controller activate the dog and then
 * takes the same way back to the game as Close.
 */
#include "game/workers/DogPanel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Methods.h"
#include "engine/ui/Button.h"
#include "game/ui/UIController.h"
#include "game/workers/AnimalsController.h"

namespace meadow {

MEADOW_COMPONENT(DogPanel);

void DogPanel::Fields(FieldVisitor& f) {
    f("_buyDogButton", _buyDogButton);
    f("_closeDogButton", _closeDogButton);
}

// The click lists depend on these names, so a renamed entry needs the scene changed too.
void DogPanel::Methods(MethodVisitor& m) {
    m("BuyDog", &DogPanel::BuyDog);
    m("Close", &DogPanel::Close);
}

void DogPanel::BuyDog() {
    if (_animalsController) {
        _animalsController->ActivateBehaviour(AnimalType::Dog);
    }
    Close();
}

void DogPanel::Close() {
    if (_ui) {
        _ui->EnablePanel(UIController::UIPanelType::Ingame);
    }
}

} // namespace meadow
