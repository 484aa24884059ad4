#pragma once

#include "game/ui/UIPanel.h"

namespace meadow {

// The testing aid's panel (type Cheats of the panel controller). Its buttons call these methods,
// bound in the scene file with their arguments.
class CheatsPanel : public UIPanel {
public:
    // Credits the coins (a positive amount) and shows the new money on the in-game panel; the
    // regular money save writes them within a second.
    void AddCoins(int amount);
    // The game's time scale from now on, until changed again; a value that is negative or not
    // finite is refused.
    void SwithcTimescale(float value);
    // Back to the in-game panel.
    void Close();

    void Methods(MethodVisitor& m) override;

    static constexpr float MAX_TIME_SCALE = 100.f;
};

} // namespace meadow
