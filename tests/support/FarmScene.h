#pragma once

#include "engine/core/Runtime.h"

#include <memory>
#include <string>

namespace meadow::test {

// A fresh game of the project's Farm scene in a new runtime, as a first start on a new device would
// see it: an empty in-memory store, a seeded random, the project's assets. False with a message
// when the scene does not load.
bool StartFarmScene(std::unique_ptr<Runtime>& runtime, std::string& error, uint64_t seed = 1);

} // namespace meadow::test
