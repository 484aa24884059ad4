#pragma once

#include "engine/core/Behaviour.h"

namespace meadow {

class AnimalsController;
class Canvas;
class GraphicRaycaster;
class UIController;
class UpgradeBlockerStatus;
struct SaveData;

// Base of every full-screen panel: its visibility is its own canvas's enabled state, and the
// canvas's raycaster follows it so that a hidden panel takes no presses.
class UIPanel : public Behaviour {
public:
    // Stores the collaborators, takes the canvas and raycaster of this object, then PersonalInit().
    void Init(UIController* ui, AnimalsController* animalsController, SaveData* save,
              UpgradeBlockerStatus* upgradeBlockerStatus);

    virtual void PersonalInit() {}
    virtual void Enable();
    virtual void Disable();

    // Whether the canvas is enabled.
    bool Enabled() const;

protected:
    Canvas* _canvas = nullptr;
    GraphicRaycaster* _raycaster = nullptr;
    UIController* _ui = nullptr;
    AnimalsController* _animalsController = nullptr;
    SaveData* _save = nullptr;
    UpgradeBlockerStatus* _upgradeBlockerStatus = nullptr;
};

} // namespace meadow
