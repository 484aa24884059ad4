#include "support/FarmScene.h"

#include "engine/assets/AssetSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/storage/Prefs.h"

#include <algorithm>

namespace meadow::test {

bool StartFarmScene(std::unique_ptr<Runtime>& runtime, std::string& error, uint64_t seed) {
    Log::SetEcho(false);
    Input::Reset();
    Prefs::OpenInMemory();
    Prefs::DeleteAll();
    Random::InitState(seed);
    runtime = std::make_unique<Runtime>();
    AssetSystem::Install();
    const auto& list = SceneManager::buildList();
    const auto farm = std::find(list.begin(), list.end(), "scenes/Farm.json");
    if (farm == list.end()) {
        error = "scenes/Farm.json is not in the build list";
        return false;
    }
    return SceneManager::LoadScene(static_cast<int>(farm - list.begin()), &error);
}

} // namespace meadow::test
