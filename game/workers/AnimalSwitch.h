#pragma once

#include "engine/anim/Tween.h"
#include "engine/core/Behaviour.h"

#include <vector>

namespace meadow {

class Button;

// The selector in the companion panel: button i shows object i. The selected button grows to
// 1.2, the others shrink to 0.8 and hide their objects. The choice is neither saved nor played.
class AnimalSwitch : public Behaviour {
public:
    static constexpr float SELECTED_SCALE = 1.2f;
    static constexpr float UNSELECTED_SCALE = 0.8f;
    // Selected at start.
    static constexpr int FIRST_SELECTED = 1;

    void Switsh(int index);

    // For scenes built in code; a file sets them through Fields.
    void SetEntries(std::vector<Button*> buttons, std::vector<GameObject*> objects);

    void Fields(FieldVisitor& f) override;
    void Start() override;

private:
    std::vector<Button*> _animalButtons;
    std::vector<GameObject*> _animalObjects;
    float _scaleDuration = 0.2f;
    std::vector<Tween> _tweens;
};

} // namespace meadow
