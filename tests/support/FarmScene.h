#pragma once

#include "engine/core/Runtime.h"
#include "game/construction/BuilderType.h"

#include <memory>
#include <string>
#include <vector>

namespace meadow {
class ScriptedInputSystem;
}

namespace meadow::test {

// A fresh game of the project's Farm scene in a new runtime, as a first start on a new device would
// see it: an empty in-memory store, a seeded random, the project's assets. False with a message
// when the scene does not load.
bool StartFarmScene(std::unique_ptr<Runtime>& runtime, std::string& error, uint64_t seed = 1);

// Writes the records of a save in which exactly `built` are bought: the builders record, 50 coins
// and no dog, in the store that is open.
void SaveBought(const std::vector<BuilderType>& built);

// The Farm scene in a new runtime on the store as it is (a restart, when the store was written
// before), driven by scripted input: the previous runtime goes first, input and the UI's world
// camera start clean, the random is seeded. The scene's loading frame is left to the caller.
// Null with a message when the scene does not load.
ScriptedInputSystem* LoadFarmScene(std::unique_ptr<Runtime>& runtime, std::string& error, uint64_t seed = 1);

} // namespace meadow::test
