/*
 * Keeps one blocked flag per upgrade type. UpdateDictionary rebuilds the whole table from the save
 * records, and the handlers that Init subscribes then change single entries when an animal is
 * activated or a builder is built.
 */
#include "game/upgrades/UpgradeBlockerStatus.h"

#include "game/construction/Builder.h"
#include "game/core/SaveManager.h"
#include "game/workers/AnimalsController.h"

namespace meadow {

void UpgradeBlockerStatus::Init(AnimalsController* animalsController, const std::vector<Builder*>& builders) {
    if (animalsController) {
        // The handler holds a weak pointer to the shared cell that stores this object's address.
        // Once the status is destroyed, lock() gives null and the call does nothing, where a
        // captured this would dangle.
        animalsController->OnActivateBehaviour.Add(
            animalsController, [self = std::weak_ptr<UpgradeBlockerStatus*>(_self)](AnimalType type) {
                if (auto status = self.lock()) {
                    (*status)->UpdateDogBlockerStatus(type);
                }
            });
    }
    for (Builder* builder : builders) {
        if (builder) {
            builder->OnBuilt.Add(builder, [self = std::weak_ptr<UpgradeBlockerStatus*>(_self)](BuilderType type) {
                if (auto status = self.lock()) {
                    (*status)->UpdateWorkerBlockersStatus(type);
                }
            });
        }
    }
    UpdateDictionary();
}

void UpgradeBlockerStatus::UpdateDictionary() {
    _blockersStatus.clear();
    const bool dogBlocked = !SaveManager::GetSaveDataByType(AnimalType::Dog);
    const bool firstIslandBlocked = CheckWorkerInFirstIsland();
    const bool secondIslandBlocked = CheckWorkerInSecondIsland();
    _blockersStatus[UpgradeTypes::PlayerCapacity] = false;
    _blockersStatus[UpgradeTypes::PlayerSpeed] = false;
    _blockersStatus[UpgradeTypes::Dogcapacity] = dogBlocked;
    _blockersStatus[UpgradeTypes::FirstIslandWorkerCapacity] = firstIslandBlocked;
    _blockersStatus[UpgradeTypes::FirstIslandWorkerSpeed] = firstIslandBlocked;
    _blockersStatus[UpgradeTypes::SecondIslandWorkerCapacity] = secondIslandBlocked;
    _blockersStatus[UpgradeTypes::SecondIslandWorkerSpeed] = secondIslandBlocked;
}

bool UpgradeBlockerStatus::GetBlockerStatusByUpgradeType(UpgradeTypes type) const {
    auto it = _blockersStatus.find(type);
    return it == _blockersStatus.end() || it->second;
}

// Takes the event as proof that the dog is owned and does not read the save record. The flag can
// only be cleared here; setting it again takes UpdateDictionary.
void UpgradeBlockerStatus::UpdateDogBlockerStatus(AnimalType animalType) {
    if (animalType == AnimalType::Dog) {
        _blockersStatus[UpgradeTypes::Dogcapacity] = false;
    }
}

// Reads the save records instead of relying on the event alone, so the builder's record must be
// set before this runs for the upgrades to unblock.
void UpgradeBlockerStatus::UpdateWorkerBlockersStatus(BuilderType builderType) {
    if (builderType == BuilderType::GrassWorker || builderType == BuilderType::MilkWorker) {
        const bool blocked = CheckWorkerInFirstIsland();
        _blockersStatus[UpgradeTypes::FirstIslandWorkerCapacity] = blocked;
        _blockersStatus[UpgradeTypes::FirstIslandWorkerSpeed] = blocked;
    }
}

// Returns true for blocked. One worker is enough to unblock: with GrassWorker built and MilkWorker
// not, !true && !false gives false.
bool UpgradeBlockerStatus::CheckWorkerInFirstIsland() {
    const BuildersList& builders = SaveManager::GetBuilderList();
    return !builders.GetStatusForType(BuilderType::GrassWorker) && !builders.GetStatusForType(BuilderType::MilkWorker);
}

} // namespace meadow
