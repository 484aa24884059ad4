/*
 * Registers the companions' data asset and its fields, the dog's value nested under Dog and
 * limited to 0 to 10000.
 */
#include "game/workers/AnimalsData.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"

namespace meadow {

MEADOW_DATA_ASSET(AnimalsData);

void AnimalsData::DogData::Fields(FieldVisitor& f) {
    f("Capasity", Capasity, Range(0, 10000));
}

void AnimalsData::Fields(FieldVisitor& f) {
    f("Dog", Dog);
}

} // namespace meadow
