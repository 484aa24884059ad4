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
    return SceneManager::LoadScene(static_cast<int>(farm - list.begin()), &error);
}
} // namespace

bool StartFarmScene(std::unique_ptr<Runtime>& runtime, std::string& error, uint64_t seed) {
    Log::SetEcho(false);
    Input::Reset();
    Prefs::OpenInMemory();
    Prefs::DeleteAll();
    Random::InitState(seed);
    runtime = std::make_unique<Runtime>();
    AssetSystem::Install();
    return LoadFarm(error);
}

ScriptedInputSystem* LoadFarmScene(std::unique_ptr<Runtime>& runtime, std::string& error, uint64_t seed) {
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
