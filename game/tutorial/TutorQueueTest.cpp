/*
 * Polls J every frame and hands made-up tasks straight to the task panel's StartNewTask and
 * EndQueue, bypassing the tutor, so neither the tutorial step nor the saved money changes.
 */
#include "game/tutorial/TutorQueueTest.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "game/tutorial/TutorUIPanel.h"
#include "game/tutorial/WalkthrougthTask.h"

#include <string>

namespace meadow {

MEADOW_COMPONENT(TutorQueueTest);

void TutorQueueTest::Fields(FieldVisitor& f) {
    f("_firstTarget", _firstTarget);
    f("_secondTarget", _secondTarget);
    f("_thirdTarget", _thirdTarget);
}

void TutorQueueTest::SetTargets(Transform* first, Transform* second, Transform* third) {
    _firstTarget = first;
    _secondTarget = second;
    _thirdTarget = third;
}

void TutorQueueTest::Update() {
    if (Input::GetKeyDown(Key::J)) {
        RunNext();
    }
}

void TutorQueueTest::RunNext() {
    if (_next >= SEQUENCE_LENGTH) {
        return;
    }
    // The scene is searched on the first press only, and a miss is final: without a panel, later
    // presses merely count up to the end.
    if (!_searched) {
        _searched = true;
        _panel = Ref<TutorUIPanel>(FindObjectOfType<TutorUIPanel>());
    }
    TutorUIPanel* panel = _panel.get();
    const int item = _next++;
    if (!panel) {
        return;
    }
    WalkthrougthTask task;
    task.Text = "Test task " + std::to_string(item + 1);
    task.Money = 10 * (item + 1);
    // Item 0 is shown at once, items 1 to 4 queue behind it and item 5 ends the queue. Item 2, for
    // example, reads "Test task 3" and is worth 30.
    if (item == 0) {
        task.CameraTarget = _firstTarget;
        panel->StartNewTask(task, false);
    } else if (item < SEQUENCE_LENGTH - 1) {
        task.CameraTarget = item == 1 ? _secondTarget : _thirdTarget;
        panel->StartNewTask(task, true);
    } else {
        panel->EndQueue(task);
    }
}

} // namespace meadow
