#include "game/core/SaveManager.h"

#include "engine/core/Log.h"
#include "engine/core/RuntimeLocal.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "game/core/SettingsKeysContainer.h"
#include "game/core/StoredValue.h"

#include <climits>

namespace meadow {

std::string SaveManager::SceneIdentifier;
SaveData SaveManager::_saveData;
BuildersList SaveManager::_buildersList;
AnimalSaveData SaveManager::_animalSaveData;
UpgradeSaveData SaveManager::_upgradeSaveData;
bool SaveManager::_loaded = false;

namespace {

// Reads one record of a continued game. A missing or unreadable record starts anew with its
// new-game value and is written back, so one broken key cannot cost the rest of the save.
template <class T> bool ReadRecord(const std::string& key, T& record) {
    std::optional<PrefsValue> value = Prefs::Get(key);
    if (const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr) {
        JsonResult result = Json::FromJson(*text, record);
        if (result) {
            return true;
        }
        Log::Warning("SaveManager: " + key + " is unreadable (" + result.error + "); starting it anew");
    } else if (!StoredValue::Exists(key)) {
        Log::Warning("SaveManager: " + key + " is missing; starting it anew");
    } else {
        Log::Warning("SaveManager: " + key + " is " + StoredValue::Describe(key) + ", not a record; starting it anew");
    }
    record = T{};
    return false;
}

} // namespace

// The records belong to the runtime that loaded them: the next one starts without them.
struct SaveManager::ForgetAtRuntimeEnd {
    ~ForgetAtRuntimeEnd() {
        SceneIdentifier.clear();
        _saveData = meadow::SaveData{};
        _buildersList = BuildersList{};
        _animalSaveData = AnimalSaveData{};
        _upgradeSaveData = UpgradeSaveData{};
        _loaded = false;
    }
};

void SaveManager::LoadAllData() {
    RuntimeLocal<ForgetAtRuntimeEnd>();
    SceneIdentifier = GetSceneIdentifier();
    _loaded = true;
    const std::string moneyKey = SceneIdentifier + SettingsKeysContainer::SAVE_DATA;

    if (IsNewGame(moneyKey)) {
        Log::Info("LoadData_new");
        _saveData = meadow::SaveData{};
        _buildersList = BuildersList{};
        _animalSaveData = AnimalSaveData{};
        _upgradeSaveData = UpgradeSaveData{};
        SaveAllDatas();
        return;
    }

    Log::Info("LoadData_old");
    _saveData = meadow::SaveData{};
    if (!ReadRecord(moneyKey, _saveData)) {
        SaveData();
    }
    _buildersList = BuildersList{};
    if (!ReadRecord(SceneIdentifier + SettingsKeysContainer::SAVE_BUILDER_DATA, _buildersList)) {
        SaveBuildersList();
    } else {
        // Written before newer constructions existed: without their entries a purchase would be lost.
        _buildersList.AppendMissingTypes();
    }
    _animalSaveData = AnimalSaveData{};
    if (!ReadRecord(SceneIdentifier + SettingsKeysContainer::SAVE_ANIMALS_DATA, _animalSaveData)) {
        SaveAnimalsData();
    }
    _upgradeSaveData = UpgradeSaveData{};
    _upgradeSaveData.Load(SceneIdentifier);
}

bool SaveManager::IsNewGame(const std::string& moneyKey) {
    // Any money record but the new-game marker continues the game, a broken one too.
    if (StoredValue::Exists(moneyKey) && Prefs::Get(moneyKey) != PrefsValue(std::string(_defaultValue))) {
        return false;
    }
    // Without a money record, any other record of the scene still proves a game in progress: the
    // lost money record is renewed alone rather than costing the purchases, levels and the dog.
    if (StoredValue::Exists(SceneIdentifier + SettingsKeysContainer::SAVE_BUILDER_DATA) ||
        StoredValue::Exists(SceneIdentifier + SettingsKeysContainer::SAVE_ANIMALS_DATA)) {
        return false;
    }
    for (int i = 0; i < UPGRADE_TYPE_COUNT; ++i) {
        if (StoredValue::Exists(UpgradeSaveData::KeyFor(SceneIdentifier, static_cast<UpgradeTypes>(i)))) {
            return false;
        }
    }
    return true;
}

bool SaveManager::SaveData() {
    return Prefs::SetString(SceneIdentifier + SettingsKeysContainer::SAVE_DATA, Json::ToJson(_saveData));
}

bool SaveManager::SaveBuildersList() {
    return Prefs::SetString(SceneIdentifier + SettingsKeysContainer::SAVE_BUILDER_DATA, Json::ToJson(_buildersList));
}

bool SaveManager::SaveAnimalsData() {
    return Prefs::SetString(SceneIdentifier + SettingsKeysContainer::SAVE_ANIMALS_DATA, Json::ToJson(_animalSaveData));
}

bool SaveManager::SaveUpgradeData() {
    return _upgradeSaveData.Save(SceneIdentifier);
}

bool SaveManager::SaveAllDatas() {
    // A kill between separate commits would leave old and new records side by side.
    Prefs::Transaction group(Prefs::Durability::PowerSafe);
    SaveData();
    SaveBuildersList();
    SaveAnimalsData();
    SaveUpgradeData();
    return group.Commit();
}

bool SaveManager::SaveUpgradePurchase() {
    Prefs::Transaction group(Prefs::Durability::PowerSafe);
    SaveData();
    SaveUpgradeData();
    return group.Commit();
}

void SaveManager::AddMoney(int value, bool isNewValue) {
    if (isNewValue) {
        _saveData.Money = value;
        return;
    }
    long long sum = static_cast<long long>(_saveData.Money) + value;
    _saveData.Money = static_cast<int>(sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : sum);
}

bool SaveManager::Build(BuilderType builderType) {
    if (BuilderData* entry = _buildersList.Find(builderType)) {
        entry->Status = true;
        return SaveBuildersList();
    }
    return true;
}

bool SaveManager::GetSaveDataByType(AnimalType type) {
    return type == AnimalType::Dog ? _animalSaveData.Dog : false;
}

std::string SaveManager::GetSceneIdentifier() {
    return SceneManager::activeSceneName() + "_";
}

} // namespace meadow
