#pragma once

#include "engine/storage/JsonFields.h"

namespace meadow {

// The money record.
struct SaveData {
    int Money = 50;

    void Fields(JsonFields& f) { f("Money", Money); }
};

} // namespace meadow
