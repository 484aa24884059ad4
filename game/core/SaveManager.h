#pragma once

#include "game/construction/BuilderType.h"
#include "game/core/AnimalSaveData.h"
#include "game/core/BuildersList.h"
#include "game/core/SaveData.h"
#include "game/upgrades/UpgradeSaveData.h"
#include "game/workers/AnimalType.h"

#include <string>

namespace meadow {

// The save store of the current game scene: four live records shared by every reader, loaded from
// and written to Prefs under keys that begin with the scene identifier. Static only.
class SaveManager {
public:
    SaveManager() = delete;

    // The key prefix of the current scene, set by LoadAllData.
    static std::string SceneIdentifier;

    // Loads the active scene's records, or creates and writes them for a new game: when the scene
    // has no record at all, or only the new-game marker as its money. A missing or broken record
    // of a continued game is renewed alone, with a warning naming its key.
    static void LoadAllData();
    // Whether LoadAllData has run in this runtime; the records are forgotten when it ends.
    static bool IsLoaded() { return _loaded; }

    // Each write returns whether it reached the store (a failure is logged by the store).
    static bool SaveData();
    static bool SaveBuildersList();
    static bool SaveAnimalsData();
    static bool SaveUpgradeData();
    // Money, builders, companion, then upgrade levels, in one commit that survives a power cut.
    static bool SaveAllDatas();
    // Money and upgrade levels in one commit that survives a power cut: an upgrade is paid for and
    // raised together or not at all.
    static bool SaveUpgradePurchase();

    // Sets (isNewValue) or adds to the money; written by the save routine, not here. No lower bound.
    static void AddMoney(int value, bool isNewValue);
    // Marks the first entry of that type bought and writes the builders record.
    static bool Build(BuilderType builderType);
    static bool GetSaveDataByType(AnimalType type);

    static meadow::SaveData& GetSaveData() { return _saveData; }
    static meadow::BuildersList& GetBuilderList() { return _buildersList; }
    static meadow::AnimalSaveData& GetAnimalSaveData() { return _animalSaveData; }
    static meadow::UpgradeSaveData& GetUpgradeSaveData() { return _upgradeSaveData; }

    // The active scene's name followed by "_".
    static std::string GetSceneIdentifier();

private:
    struct ForgetAtRuntimeEnd;

    static meadow::SaveData _saveData;
    static meadow::BuildersList _buildersList;
    static meadow::AnimalSaveData _animalSaveData;
    static meadow::UpgradeSaveData _upgradeSaveData;
    static bool _loaded;

    static bool IsNewGame(const std::string& moneyKey);
    // What the store returns for an absent money record.
    static constexpr const char* _defaultValue = "-1";
};

} // namespace meadow
