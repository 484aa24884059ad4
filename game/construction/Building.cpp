/*
 * Stores the panel controller before calling PersonalInit, so overrides can use it.
 */
#include "game/construction/Building.h"

#include "engine/core/ComponentRegistry.h"

namespace meadow {

MEADOW_COMPONENT(Building);

void Building::Init(UIController* ui) {
    _ui = ui;
    PersonalInit();
}

} // namespace meadow
