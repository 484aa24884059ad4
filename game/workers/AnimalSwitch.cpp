/*
 * Lets the player choose one animal from a row of buttons. Start connects each button to Switsh
 * with its own index and then makes the first choice itself; every later press takes the same
 * path. Switsh animates the button scales and toggles the matching objects.
 */
#include "game/workers/AnimalSwitch.h"

#include "engine/anim/Tweens.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"

#include <string>

namespace meadow {

MEADOW_COMPONENT(AnimalSwitch);

void AnimalSwitch::Fields(FieldVisitor& f) {
    f("_animalButtons", _animalButtons);
    f("_animalObjects", _animalObjects);
    f("_scaleDuration", _scaleDuration, Range(0.0, 60.0));
}

void AnimalSwitch::SetEntries(std::vector<Button*> buttons, std::vector<GameObject*> objects) {
    _animalButtons = std::move(buttons);
    _animalObjects = std::move(objects);
}

void AnimalSwitch::Start() {
    _tweens.assign(_animalButtons.size(), Tween{});
    for (size_t i = 0; i < _animalButtons.size(); ++i) {
        if (Button* button = _animalButtons[i]) {
            const int index = static_cast<int>(i);
            button->OnClick.Add(this, [this, index] { Switsh(index); });
        }
    }
    Switsh(FIRST_SELECTED);
}

void AnimalSwitch::Switsh(int index) {
    Log::Info(std::to_string(index));
    // A call before Start finds no tweens yet; the resize keeps the indexing below valid.
    _tweens.resize(_animalButtons.size());
    for (size_t i = 0; i < _animalButtons.size(); ++i) {
        // Stops a scale still running from the previous choice, so that two tweens don't work on
        // one button.
        _tweens[i].Kill(false);
        Button* button = _animalButtons[i];
        if (!button) {
            continue;
        }
        // An index that matches no button deselects them all.
        const bool selected = static_cast<int>(i) == index;
        _tweens[i] = Tweens::DoScale(button->transform(), selected ? SELECTED_SCALE : UNSELECTED_SCALE, _scaleDuration)
                         .SetTarget(button);
        // The object list may be shorter than the button list. An object whose button is null is
        // never reached and keeps its state.
        if (i < _animalObjects.size() && _animalObjects[i]) {
            _animalObjects[i]->SetActive(selected);
        }
    }
}

} // namespace meadow
