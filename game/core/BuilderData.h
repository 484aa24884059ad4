#pragma once

#include "engine/storage/JsonFields.h"
#include "game/construction/BuilderType.h"

namespace meadow {

// One construction of the builders record and whether it has been bought.
struct BuilderData {
    meadow::BuilderType BuilderType = meadow::BuilderType::Field;
    bool Status = false;

    BuilderData() = default;
    BuilderData(meadow::BuilderType builderType, bool status) : BuilderType(builderType), Status(status) {}

    void Fields(JsonFields& f) {
        f("BuilderType", BuilderType);
        f("Status", Status);
    }
};

} // namespace meadow
