/*
 * Brings up the Farm scene for tests in a new Runtime, either on a store opened in memory and
 * emptied, or on the store as it stands. Both ways end in one loader, which finds the scene by its
 * path in the build list. StartFarmScene deletes what was stored, so records from SaveBought reach
 * the game only through a later LoadFarmScene.
 */
#include "support/FarmScene.h"

#include "engine/assets/AssetSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSystem.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

namespace meadow::test {

namespace {
bool LoadFarm(std::string& error) {
    const auto& list = SceneManager::buildList();
    const auto farm = std::find(list.begin(), list.end(), "scenes/Farm.json");
    if (farm == list.end()) {
        error = "scenes/Farm.json is not in the build list";
        return false;
    }
    // LoadScene takes the position in the list: a scene listed third is loaded as 2.
    return SceneManager::LoadScene(static_cast<int>(farm - list.begin()), &error);
}
} // namespace

bool StartFarmScene(std::unique_ptr<Runtime>& runtime, std::string& error, uint64_t seed) {
    Log::SetEcho(false);
    Input::Reset();
    Prefs::OpenInMemory();
    Prefs::DeleteAll();
    // Seeded before the load, so that random draws made while the scene is built repeat too.
    Random::InitState(seed);
    runtime = std::make_unique<Runtime>();
    AssetSystem::Install();
    return LoadFarm(error);
}

void SaveBought(const std::vector<BuilderType>& built) {
    std::string record = "{\"BuilderDatas\":[";
    // Each type gets an entry, bought or not. With only type 1 bought the array starts
    // {"BuilderType":0,"Status":false},{"BuilderType":1,"Status":true}.
    for (int i = 0; i < BUILDER_TYPE_COUNT; ++i) {
        const bool status = std::find(built.begin(), built.end(), static_cast<BuilderType>(i)) != built.end();
        record += (i ? "," : "") + std::string("{\"BuilderType\":") + std::to_string(i) +
                  ",\"Status\":" + (status ? "true" : "false") + "}";
    }
    Prefs::SetString("Farm_SaveData", R"({"Money":50})");
    Prefs::SetString("Farm_SaveBuilderData", record + "]}");
    Prefs::SetString("Farm_SaveAnimalsData", R"({"Dog":false})");
}

ScriptedInputSystem* LoadFarmScene(std::unique_ptr<Runtime>& runtime, std::string& error, uint64_t seed) {
    // Without this the assignment below would build the new runtime while the old one still lived.
    runtime.reset();
    Input::Reset();
    GraphicRaycaster::ClearWorldCamera();
    Random::InitState(seed);
    runtime = std::make_unique<Runtime>();
    AssetSystem::Install();
    auto* input = runtime->AddSystem(std::make_unique<ScriptedInputSystem>());
    return LoadFarm(error) ? input : nullptr;
}

} // namespace meadow::test
