#pragma once

#include "game/construction/BuilderType.h"
#include "game/upgrades/UpgradeTypes.h"
#include "game/workers/AnimalType.h"

#include <map>
#include <memory>
#include <vector>

namespace meadow {

class AnimalsController;
class Builder;

// Which upgrades are not for sale yet: those of things the player does not own. One per scene,
// made by the composition root and read by the upgrade panel at each refresh.
class UpgradeBlockerStatus {
public:
    UpgradeBlockerStatus() = default;
    UpgradeBlockerStatus(const UpgradeBlockerStatus&) = delete;
    UpgradeBlockerStatus& operator=(const UpgradeBlockerStatus&) = delete;

    // Follows the companion controller's OnActivateBehaviour and every builder's OnBuilt, then reads
    // the save records. A null controller (a scene without companions) is skipped.
    void Init(AnimalsController* animalsController, const std::vector<Builder*>& builders);
    // From the save records: the dog's capacity while the dog is not bought, the first island's
    // workers' upgrades while neither of its workers is, the second island's always.
    void UpdateDictionary();
    // True: blocked. A type without an entry is blocked.
    bool GetBlockerStatusByUpgradeType(UpgradeTypes type) const;

    void UpdateDogBlockerStatus(AnimalType animalType);
    void UpdateWorkerBlockersStatus(BuilderType builderType);

private:
    static bool CheckWorkerInFirstIsland();
    static bool CheckWorkerInSecondIsland() { return true; }

    std::map<UpgradeTypes, bool> _blockersStatus;
    // The builders' handlers reach the status through this and go quiet once it is gone, whichever
    // of the two dies first.
    std::shared_ptr<UpgradeBlockerStatus*> _self = std::make_shared<UpgradeBlockerStatus*>(this);
};

} // namespace meadow
