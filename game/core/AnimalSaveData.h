#pragma once

#include "engine/storage/JsonFields.h"

namespace meadow {

// The companion record.
struct AnimalSaveData {
    bool Dog = false;

    void Fields(JsonFields& f) { f("Dog", Dog); }
};

} // namespace meadow
