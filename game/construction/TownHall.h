#pragma once

#include "game/construction/Building.h"
#include "game/upgrades/UpgradeGroupType.h"

namespace meadow {

class PlayerController;
class TriggerEntering;

// Opens the upgrade panel whenever the player walks through the entrance, and closes it when the
// player leaves. The entrance stays
// inert for a moment after the hall is built, so a player still standing on the pad does not
// open the panel at once.
class TownHall : public Building {
public:
    void PersonalInit() override;
    void OnPlayerEntered(PlayerController* player);
    void OnPlayerExited(PlayerController* player);

    void SetTrigger(TriggerEntering* trigger) { _trigger = trigger; }
    TriggerEntering* trigger() const { return _trigger; }
    float triggerActivationDelay() const { return _triggerActivationDelay; }
    UpgradeGroupType upgradeTab() const { return _upgradeTab; }
    void SetUpgradeTab(UpgradeGroupType tab) { _upgradeTab = tab; }

    void Fields(FieldVisitor& f) override;

private:
    void DelayedTriggerActivation();

    TriggerEntering* _trigger = nullptr;
    float _triggerActivationDelay = 1.f;
    // The tab the panel opens on: the upgrades of this hall's island.
    UpgradeGroupType _upgradeTab = UpgradeGroupType::Player;
};

} // namespace meadow
