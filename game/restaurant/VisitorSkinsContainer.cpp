/*
 * Registers the skins asset and exposes its template list as the _skins field.
 */
#include "game/restaurant/VisitorSkinsContainer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"

namespace meadow {

MEADOW_DATA_ASSET(VisitorSkinsContainer);

void VisitorSkinsContainer::Fields(FieldVisitor& f) {
    f("_skins", _skins);
}

} // namespace meadow
