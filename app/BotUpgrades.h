#pragma once

#include "game/upgrades/UpgradeTypes.h"

#include <functional>
#include <string>

namespace meadow {
class Transform;
class UpgradePanelCell;
class UpgradeUIController;
} // namespace meadow

namespace meadow::app {

class Bot;

// The bot's shopping for upgrades, by taps on the panel's buttons as a thumb makes them: with
// money to spare beyond what it keeps for the tutorial's next purchase, it opens the panel from
// the in-game button, picks the tab, buys the cheapest upgrade for sale it can pay, and closes the
// panel once nothing more is within its means. A panel opened by walking into a town hall is
// shopped in, then closed, the same way.
class BotUpgrades {
public:
    struct Purchase {
        UpgradeTypes type = UpgradeTypes::PlayerCapacity;
        int level = 0;
        int money = 0; // left after the purchase
    };

    // Frames between two taps: a tap is pressed in one frame and released in the next.
    static constexpr int TAP_FRAMES = 3;
    // After a tap that did not do what it was for, the bot leaves the shop alone this long.
    static constexpr int REST_FRAMES = 600;

    explicit BotUpgrades(Bot& bot);

    // One frame of shopping, before the frame runs; reserve is the money kept back (INT_MAX: buy
    // nothing, only close a panel found open). True while the bot is busy with the panel: the
    // joystick is not for walking then.
    bool Tick(int reserve);

    // Raised for every level bought, once the store holds it.
    std::function<void(const Purchase&)> onUpgradeBought;
    // "upgrade PlayerCapacity level 1 bought, money 20".
    static std::string Describe(const Purchase& purchase);

private:
    // The cheapest upgrade for sale within spare, or null.
    UpgradePanelCell* Wanted(UpgradeUIController& panel, long long spare) const;
    void Tap(Transform* target);

    Bot& _bot;
    int _wait = 0;
    int _rest = 0;
    bool _opening = false;
    // The purchase tapped last, seen in the levels once the tap has landed.
    bool _pending = false;
    UpgradeTypes _pendingType = UpgradeTypes::PlayerCapacity;
    int _pendingLevel = 0;
};

} // namespace meadow::app
