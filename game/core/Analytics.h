#pragma once

#include "engine/core/Object.h"
#include "game/core/Singleton.h"
#include "game/tutorial/TutorStep.h"
#include "game/upgrades/UpgradeTypes.h"

namespace meadow {

class GlobalTimer;

// Telemetry facade: each game event becomes one event of the first analytics service (then a
// flush) and one or two design events of the second, with the play minute attached.
// Survives scene loads; reach it through Instance() and skip the event when that is null.
class Analytics : public Singleton<Analytics> {
public:
    // Marks the object to survive scene loads and initialises the social kit and the second service.
    void Awake() override;

    void SetTimer(GlobalTimer* globalTimer);
    void TimerEvent(int time);
    void TutorEvent(TutorStep state);
    void BuyingUpgradeEvent(UpgradeTypes type, int level);

private:
    // 0 without a timer.
    int Minute() const;

    Ref<GlobalTimer> _globalTimer;
};

} // namespace meadow
