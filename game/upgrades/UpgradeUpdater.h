#pragma once

#include "engine/core/Event.h"

namespace meadow {

class UpgradeData;
class UpgradeDataContainer;

// Applies upgrade purchases and tells the consumers, who re-read their values on OnUpgrade.
// One per scene, owned by the composition root.
class UpgradeUpdater {
public:
    Event<> OnUpgrade;

    void Init(UpgradeDataContainer* upgradeDataContainer);
    // Raises the level of data's type in memory, recomputes that definition, then raises OnUpgrade.
    // Money, the money record and telemetry are the caller's.
    void OnUpgraded(const UpgradeData& data);

    UpgradeDataContainer* upgradeDataContainer() const { return _upgradeDataContainer; }

private:
    UpgradeDataContainer* _upgradeDataContainer = nullptr;
};

} // namespace meadow
