/*
 * Shows the tutorial's tasks one at a time and plays the change between them. The tutor's events
 * arrive at StartNewTask and EndQueue; apart from the opening task, which is shown directly, these
 * only record work: a queued task, a reward held back from the money counter, or the end flag.
 * QueueRoutine, started by Init, waits for that work and plays one change per pass, paying out one
 * held-back reward as coins. CameraFlight and FingerRoutine run beside it, and flags shared with
 * the queue decide when the camera button may be used.
 */
#include "game/tutorial/TutorUIPanel.h"

#include "engine/anim/Tweens.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Methods.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/player/CameraMovement.h"
#include "game/tutorial/Tutor.h"
#include "game/ui/IngamePanel.h"
#include "game/ui/UIController.h"

#include <string>

namespace meadow {

MEADOW_COMPONENT(TutorUIPanel);

void TutorUIPanel::Fields(FieldVisitor& f) {
    f("_panelToActivate", _panelToActivate);
    f("_tutorialFinger", _tutorialFinger);
    f("_cameraShowingButton", _cameraShowingButton);
    f("_progressSlider", _progressSlider);
    f("_progressText", _progressText);
    f("_taskTitle", _taskTitle);
    f("_rewardText", _rewardText);
    f("_cameraMovementCurve", _cameraMovementCurve);
}

void TutorUIPanel::Methods(MethodVisitor& m) {
    m("OnCameraButton", &TutorUIPanel::OnCameraButton);
}

void TutorUIPanel::SetParts(const Parts& parts) {
    _panelToActivate = parts.panelToActivate;
    _tutorialFinger = parts.tutorialFinger;
    _cameraShowingButton = parts.cameraShowingButton;
    _progressSlider = parts.progressSlider;
    _progressText = parts.progressText;
    _taskTitle = parts.taskTitle;
    _rewardText = parts.rewardText;
}

// A repeated call does nothing, so each handler is attached once and one queue routine runs. It
// must come before the tutor's Init, which raises the first OnNewTaskStarted immediately. The
// panel's scale is read here, before a tween shrinks it, because every new task grows back to that
// size.
void TutorUIPanel::Init(CameraMovement* camera, Tutor* tutorController, UIController* ui) {
    if (_initialised) {
        return;
    }
    _initialised = true;
    if (_panelToActivate) {
        _defaultPanelScale = _panelToActivate->transform()->localScale();
        _panelToActivate->SetActive(false);
    }
    _tutorController = tutorController;
    _ui = ui;
    _camera = camera;
    if (_tutorController) {
        _tutorController->OnNewTaskStarted.Add(this, &TutorUIPanel::StartNewTask);
        _tutorController->OnLastTaskComplete.Add(this, &TutorUIPanel::EndQueue);
    }
    SetCameraButtonInteractable(false);
    _queueRoutine = StartRoutine(QueueRoutine());
    _fingerRoutine = StartRoutine(FingerRoutine());
}

// With the flag false the task appears at once, without animation. With it true the task waits in
// the queue, and the reward held back is its predecessor's, not its own: for rewards of 50 and
// then 80, the second call holds back 50 and leaves 80 as the latest.
void TutorUIPanel::StartNewTask(const WalkthrougthTask& task, bool isDeactivateOldTask) {
    QueueTask entry{task, task.Money};
    if (isDeactivateOldTask) {
        // The task shown or queued before this one is complete and its reward credited.
        HoldBackReward();
        _latestReward = task.Money;
        _currentTasksQueue.push_back(entry);
        SetCameraButtonInteractable(false);
        return;
    }
    _completedTask = entry;
    _latestReward = task.Money;
    SetActivePanelInstantly(true);
    ShowTask(entry);
    SetCameraButtonInteractable(true);
}

// No task follows the last one to push its reward out, so that is done here. Zeroing _latestReward
// keeps the same reward from being held back twice.
void TutorUIPanel::EndQueue(const WalkthrougthTask& /*task*/) {
    HoldBackReward();
    _latestReward = 0;
    _isQueueEnded = true;
}

// The deque and the counter must receive the same amount, since the coins spawned later give back
// exactly what the deque says. A reward of 0 is queued too, which keeps one entry per completed
// task.
void TutorUIPanel::HoldBackReward() {
    _heldBackRewards.push_back(_latestReward);
    if (IngamePanel* ingame = _ui ? _ui->GetPanel<IngamePanel>() : nullptr) {
        ingame->HoldBack(_latestReward);
    }
}

void TutorUIPanel::SetActivePanelInstantly(bool value) {
    if (_panelToActivate) {
        _panelToActivate->SetActive(value);
    }
}

void TutorUIPanel::ShowTask(const QueueTask& entry) {
    if (_taskTitle) {
        _taskTitle->SetText(entry.Task.Text);
    }
    if (_rewardText) {
        _rewardText->SetText("+" + std::to_string(entry.MoneyAmount));
    }
    _currentCameraTarget = entry.Task.CameraTarget;
    SetProgress(0.f, "0/1");
}

// A null text leaves the label alone, so the bar can fill while "0/1" still stands.
void TutorUIPanel::SetProgress(float value, const char* text) {
    if (_progressSlider) {
        _progressSlider->SetValue(value);
    }
    if (text && _progressText) {
        _progressText->SetText(text);
    }
}

void TutorUIPanel::SetCameraButtonInteractable(bool value) {
    if (!_cameraShowingButton) {
        return;
    }
    // Never while a change or a flight runs or a change waits, whoever asks.
    const bool allowed = value && !_isChanging && !_isFlying && _currentTasksQueue.empty();
    _cameraShowingButton->SetInteractable(allowed);
}

void TutorUIPanel::SetJoystickActive(bool value) {
    if (IngamePanel* ingame = _ui ? _ui->GetPanel<IngamePanel>() : nullptr) {
        ingame->SetActiveJoystick(value);
    }
}

Routine TutorUIPanel::QueueRoutine() {
    while (true) {
        while (_currentTasksQueue.empty() && !_isQueueEnded) {
            co_await NextFrame{};
        }
        _isChanging = true;
        SetCameraButtonInteractable(false);

        float t = 0.f;
        // At a speed of 4 the bar fills in about a quarter of a second. The loop ends with t above
        // 1, so the exact full value is set after it.
        do {
            t += Time::deltaTime() * FILL_SPEED;
            SetProgress(t, nullptr);
            co_await NextFrame{};
        } while (t <= 1.f);
        SetProgress(1.f, "1/1");
        co_await WaitSeconds{STEP_PAUSE};

        // The wait above lets a pass begin only with a queued task or the end flag, and tasks are
        // popped nowhere else, so a false hasNext means the queue has ended. _lastTask is
        // therefore fresh whenever the pass goes on to show it.
        const bool hasNext = !_currentTasksQueue.empty();
        if (hasNext) {
            _lastTask = _currentTasksQueue.front();
            _currentTasksQueue.pop_front();
        }
        if (_panelToActivate) {
            Tweens::DoScale(_panelToActivate->transform(), 0.f, SCALE_DURATION).SetEase(Ease::InBack);
        }
        co_await WaitSeconds{SCALE_DURATION};

        // One reward is paid per pass, oldest first. If two tasks are queued when the tutorial
        // ends, three rewards are waiting: the first two passes also bring in a task, and the
        // third pays the last reward and closes the panel.
        if (!_heldBackRewards.empty()) {
            const int reward = _heldBackRewards.front();
            _heldBackRewards.pop_front();
            if (IngamePanel* ingame = _ui ? _ui->GetPanel<IngamePanel>() : nullptr) {
                ingame->SpawnHeldBackCoins(reward, _panelToActivate ? _panelToActivate->transform() : transform());
            }
        }

        // Only when no task was taken: the last task may still be waiting in the queue when the
        // tutorial ends, and its reward is owed too.
        if (_isQueueEnded && !hasNext) {
            SetActivePanelInstantly(false);
            _isChanging = false;
            co_return;
        }
        co_await WaitSeconds{BETWEEN_TASKS};

        _completedTask = _lastTask;
        ShowTask(_completedTask);
        if (_panelToActivate) {
            Tweens::DoScale(_panelToActivate->transform(), _defaultPanelScale, SCALE_DURATION).SetEase(Ease::OutBack);
        }
        co_await WaitSeconds{SCALE_DURATION};

        // Cleared before the button is asked for, because SetCameraButtonInteractable refuses
        // while the flag is set. If another task is already queued the button stays locked through
        // the next pass as well.
        _isChanging = false;
        SetCameraButtonInteractable(true);
        co_await NextFrame{};
    }
}

void TutorUIPanel::OnCameraButton() {
    if (_isFlying || !_camera || !_currentCameraTarget) {
        return;
    }
    StartRoutine(CameraFlight());
}

Routine TutorUIPanel::CameraFlight() {
    _isFlying = true;
    SetCameraButtonInteractable(false);
    SetJoystickActive(false);
    _camera->SetCanFollow(false);

    Transform* rig = _camera->transform();
    const Vector3 start = rig->position();
    const Vector3 offset = _camera->GetZoomedOffset();
    const Vector3 aim = _currentCameraTarget->position();
    // Only x and z change; the rig keeps its height. A target at x 10 with an offset of -3 puts
    // the rig at x 7. The position is read once, so a target that moves during the flight is not
    // followed.
    const Vector3 target{aim.x + offset.x, start.y, aim.z + offset.z};

    float t = 0.f;
    do {
        t += Time::deltaTime() * FLIGHT_SPEED;
        // The clamp keeps the rig between the two ends even where the curve leaves the range 0 to
        // 1, and on the last step, when t is above 1. Each way takes about two thirds of a second
        // at a speed of 1.5.
        const float k = Mathf::Clamp01(_cameraMovementCurve.Evaluate(t));
        rig->SetPosition(start + (target - start) * k);
        co_await NextFrame{};
    } while (t <= 1.f);

    co_await WaitSeconds{FLIGHT_HOLD};

    t = 0.f;
    do {
        t += Time::deltaTime() * FLIGHT_SPEED;
        const float k = Mathf::Clamp01(_cameraMovementCurve.Evaluate(t));
        rig->SetPosition(target + (start - target) * k);
        co_await NextFrame{};
    } while (t <= 1.f);

    // Following resumes first and the joystick 0.2 seconds later, so the player gets control back
    // only once the camera has been released.
    _camera->SetCanFollow(true);
    co_await WaitSeconds{FOLLOW_RESUME_PAUSE};

    SetJoystickActive(true);
    _isFlying = false;
    SetCameraButtonInteractable(true);
}

Routine TutorUIPanel::FingerRoutine() {
    // The panel is initialised just before the tutor loads its step: read it from the next frame.
    co_await NextFrame{};
    // The step is tested before each wait, so the finger first shows after a minute, and the
    // routine ends for good once a test finds the step past 10.
    while (_tutorController && _tutorController->GetCurrentStep() <= FINGER_LAST_STEP) {
        co_await WaitSeconds{FINGER_INTERVAL};
        if (!_tutorialFinger) {
            continue;
        }
        Transform* finger = _tutorialFinger->transform();
        _tutorialFinger->SetActive(true);
        finger->SetLocalScale(Vector3{0.f});
        Tweens::DoScale(finger, 1.f, FINGER_SCALE_DURATION);
        co_await WaitSeconds{FINGER_SHOWN};

        // The finger is switched off only after it has shrunk, or the tween would not be seen. The
        // callback holds a Ref because the object may be destroyed before the tween completes.
        Tweens::DoScale(finger, 0.f, FINGER_SCALE_DURATION).OnComplete([hand = Ref<GameObject>(_tutorialFinger)] {
            if (GameObject* go = hand.get()) {
                go->SetActive(false);
            }
        });
    }
}

} // namespace meadow
