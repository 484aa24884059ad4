/*
 * Leads from a countdown to the store's review flow in two separate routines. Init hooks up the
 * yes button and starts the first, which waits and then opens the panel; a click on yes starts the
 * second, which requests and launches the flow.
 */
#include "game/core/ReviewActivator.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "engine/storage/Prefs.h"
#include "game/core/ReviewPanel.h"
#include "game/core/SettingsKeysContainer.h"
#include "game/ui/UIController.h"

namespace meadow {

void ReviewActivator::Init(Behaviour* routineRunner, UIController* ui, int reviewTimer) {
    _routineRunner = Ref<Behaviour>(routineRunner);
    _ui = Ref<UIController>(ui);
    _reviewTimer = reviewTimer;
    if (ReviewPanel* panel = ui ? ui->GetPanel<ReviewPanel>() : nullptr) {
        // Bound to the runner, which owns this object: a click after it is gone calls nothing.
        panel->AddListenerToYesButton(routineRunner, [this] { ShowReview(); });
    }
    // Checked after the button is hooked up, so yes still works on a rated device if the panel is
    // opened some other way.
    if (Prefs::HasKey(SettingsKeysContainer::IS_APP_RATED) || !routineRunner) {
        return;
    }
    routineRunner->StartRoutine(TimerRoutine());
}

Routine ReviewActivator::TimerRoutine() {
    int timer = _reviewTimer;
    while (timer > 0) {
        timer -= 1;
        co_await WaitSeconds{1.f};
    }
    ReviewActivator* self = this;
    co_await WaitUntil{[self] {
        // Looked up anew at each check: once the controller is gone the wait ends, and the flag
        // below stays unwritten.
        UIController* ui = self->_ui.get();
        return !ui || ui->IsUIAvailableToPopUp();
    }};
    if (UIController* ui = _ui.get()) {
        // Stored before the panel opens, so quitting without an answer still counts as having been
        // asked.
        Prefs::SetInt(SettingsKeysContainer::IS_APP_RATED, 1);
        ui->EnablePanel(UIController::UIPanelType::Review);
    }
}

void ReviewActivator::ShowReview() {
    Log::Info("Showing review...");
    if (Behaviour* runner = _routineRunner.get()) {
        runner->StartRoutine(ReviewRoutine(Services::Review().RequestReviewFlow()));
    }
}

Routine ReviewActivator::ReviewRoutine(std::shared_ptr<ServiceOperation<ReviewInfo>> request) {
    // The wait gets a raw pointer; the by-value shared_ptr parameter keeps the operation alive in
    // the routine meanwhile.
    co_await WaitAsync{request.get()};
    if (request->failed()) {
        co_return;
    }
    std::shared_ptr<ServiceOperation<void>> launch = Services::Review().LaunchReviewFlow(request->result());
    co_await WaitAsync{launch.get()};
}

} // namespace meadow
