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
    // Raises the level of data's type, writes it with the money record in one commit that survives
    // a power cut, recomputes that definition, then raises OnUpgrade. The caller spends the price
    // first (a caller that writes the money itself does so in a transaction around this call);
    // telemetry is the caller's.
    void OnUpgraded(const UpgradeData& data);

    UpgradeDataContainer* upgradeDataContainer() const { return _upgradeDataContainer; }

private:
    UpgradeDataContainer* _upgradeDataContainer = nullptr;
};

} // namespace meadow
