#pragma once

#include "engine/storage/JsonFields.h"
#include "game/core/BuilderData.h"

#include <vector>

namespace meadow {

// The builders record. A new one holds one entry per BuilderType, in enum order, none bought.
struct BuildersList {
    std::vector<BuilderData> BuilderDatas;

    BuildersList();

    void Fields(JsonFields& f) { f("BuilderDatas", BuilderDatas); }

    // Status of the first entry of that type; false when there is none.
    bool GetStatusForType(BuilderType builderType) const;
    // First entry of that type, or null.
    BuilderData* Find(BuilderType builderType);
    // Appends, in enum order, an unbought entry for every type the list lacks (a record written
    // before those types existed), keeping the stored entries and their order. Returns how many.
    int AppendMissingTypes();
};

} // namespace meadow
