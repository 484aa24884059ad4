/*
 * Keeps one companion per type and carries out giving it to the player. Init takes the scene's
 * animals, subscribes to upgrades and activates those the save marks as owned; a purchase goes
 * through the same ActivateBehaviour, so loading and buying share one path. That path starts the
 * animal and, for the dog, marks the save record, passes its back to the player's stack, writes
 * the save and raises OnActivateBehaviour last. Until Init has filled the map, ActivateBehaviour
 * only logs an error.
 */
#include "game/workers/AnimalsController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "game/core/SaveManager.h"
#include "game/resources/BackStacker.h"
#include "game/ui/UIController.h"
#include "game/upgrades/UpgradeData.h"
#include "game/upgrades/UpgradeDataContainer.h"
#include "game/upgrades/UpgradeUpdater.h"
#include "game/workers/AnimalBehaviour.h"
#include "game/workers/DogBehaviour.h"

namespace meadow {

MEADOW_COMPONENT(AnimalsController);

void AnimalsController::Init(const std::vector<AnimalBehaviour*>& animalBehaviours, AnimalsData* animalsData,
                             BackStacker* backStacker, UIController* uIController, UpgradeUpdater* upgradeUpdater,
                             UpgradeDataContainer* upgradeDataContainer) {
    _animalsData = animalsData;
    _backStacker = backStacker;
    _uIController = uIController;
    _upgradeDataContainer = upgradeDataContainer;
    // The old handler is removed while _upgradeUpdater still points at the updater it was added
    // to; if the pointer were replaced first, a second Init would leave that handler subscribed.
    if (_upgradeUpdater && _upgradeSubscription) {
        _upgradeUpdater->OnUpgrade.Remove(_upgradeSubscription);
    }
    _upgradeUpdater = upgradeUpdater;
    if (_upgradeUpdater) {
        _upgradeSubscription = _upgradeUpdater->OnUpgrade.Add(this, &AnimalsController::UpdateDogCapacity);
    }
    _animalBehavioursMap.clear();
    Transform* player = _backStacker ? _backStacker->transform() : nullptr;
    for (AnimalBehaviour* behaviour : animalBehaviours) {
        if (!behaviour) {
            continue;
        }
        if (_animalBehavioursMap.contains(behaviour->Type)) {
            Log::Error("AnimalsController: a second animal of type " +
                       std::to_string(static_cast<int>(behaviour->Type)) + " (" + behaviour->gameObject()->name() +
                       ") is ignored");
            continue;
        }
        behaviour->Init(player);
        // The entry must exist before ActivateBehaviour, which finds the animal through this map.
        // _backStacker is set above for a like reason: UpdateDogCapacity returns early without it.
        _animalBehavioursMap[behaviour->Type] = behaviour;
        if (SaveManager::GetSaveDataByType(behaviour->Type)) {
            ActivateBehaviour(behaviour->Type);
        }
    }
}

void AnimalsController::ActivateBehaviour(AnimalType type) {
    AnimalBehaviour* behaviour = GetAnimalBehaviourByType(type);
    if (!behaviour) {
        Log::Error("AnimalsController: no animal of type " + std::to_string(static_cast<int>(type)) + " in the scene");
        return;
    }
    behaviour->ActivateBehaviour();
    if (type != AnimalType::Dog) {
        return;
    }
    AnimalSaveData& record = SaveManager::GetAnimalSaveData();
    // Read before the flag is set: false here means a purchase, true a restore at load or a
    // repeated call.
    const bool bought = !record.Dog;
    // Set before UpdateDogCapacity, which does nothing while the save says the dog is not owned.
    record.Dog = true;
    UpdateDogCapacity();
    {
        // Getting the dog is a purchase: it survives a power cut like the others. Restoring it at
        // load only writes the record again.
        Prefs::Transaction group(bought ? Prefs::Durability::PowerSafe : Prefs::Durability::Normal);
        SaveManager::SaveAnimalsData();
    }
    OnActivateBehaviour(AnimalType::Dog);
}

void AnimalsController::UpdateDogCapacity() {
    if (!SaveManager::GetSaveDataByType(AnimalType::Dog) || !_backStacker) {
        return;
    }
    // The cast gives null both when no dog is registered and when the registered animal is of
    // another class.
    auto* dog = dynamic_cast<DogBehaviour*>(GetAnimalBehaviourByType(AnimalType::Dog));
    if (!dog) {
        return;
    }
    // With no container or no data for this upgrade the stack still gets the dog's back, with a
    // capacity of 0.
    UpgradeData* data =
        _upgradeDataContainer ? _upgradeDataContainer->GetDataByType(UpgradeTypes::Dogcapacity) : nullptr;
    _backStacker->InitDog(dog->GetBackpack(), data ? data->CurrentValue : 0);
}

void AnimalsController::ShowUI(AnimalType /*type*/) {
    if (_uIController) {
        _uIController->EnablePanel(UIController::UIPanelType::Dog);
    }
}

void AnimalsController::ShowAnimalUICreo() {
    if (_uIController) {
        _uIController->EnablePanel(UIController::UIPanelType::Dog);
    }
}

AnimalBehaviour* AnimalsController::GetAnimalBehaviourByType(AnimalType type) const {
    auto it = _animalBehavioursMap.find(type);
    return it == _animalBehavioursMap.end() ? nullptr : it->second;
}

} // namespace meadow
