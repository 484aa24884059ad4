#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/services/ReviewInfo.h"
#include "engine/services/ServiceOperation.h"

#include <memory>

namespace meadow {

class Behaviour;
class UIController;

// Asks for a store review once per device: after the set seconds of play in a scene, at the first
// moment the in-game panel is current, it shows the review panel and stores IS_APP_RATED (whatever
// the answer). The yes button starts the store's review flow. Owned by the composition root, on
// which its routines run, so they end with the scene.
class ReviewActivator {
public:
    // Called once per scene start, after the panels are initialised. A count of 0 or less shows the
    // panel as soon as the in-game panel is current; a stored flag skips the count altogether.
    void Init(Behaviour* routineRunner, UIController* ui, int reviewTimer);
    // The yes button's flow: request a review flow from the store, then launch it; a failed
    // request ends it, and the launch's outcome is ignored.
    void ShowReview();

private:
    Routine TimerRoutine();
    Routine ReviewRoutine(std::shared_ptr<ServiceOperation<ReviewInfo>> request);

    Ref<Behaviour> _routineRunner;
    Ref<UIController> _ui;
    int _reviewTimer = 0;
};

} // namespace meadow
