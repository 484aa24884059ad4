#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "game/tutorial/WalkthrougthTask.h"

#include <deque>

namespace meadow {

class Button;
class CameraMovement;
class Slider;
class Text;
class Tutor;
class UIController;

// The tutorial's task box inside the in-game panel: the current task's title and progress, a short
// sequence when a task is completed (fill, shrink, reward coins, next task grows in), a button that
// flies the camera to the task's target and back, and a pointing finger shown now and then early on.
// The tutor credits a reward when its task completes; the coins here only show it arriving.
class TutorUIPanel : public Behaviour {
public:
    struct QueueTask {
        WalkthrougthTask Task;
        int MoneyAmount = 0;
    };

    static constexpr float FILL_SPEED = 4.f;
    static constexpr float STEP_PAUSE = 0.25f;
    static constexpr float SCALE_DURATION = 0.25f;
    static constexpr float BETWEEN_TASKS = 1.25f;
    static constexpr float FLIGHT_SPEED = 1.5f;
    static constexpr float FLIGHT_HOLD = 1.f;
    static constexpr float FOLLOW_RESUME_PAUSE = 0.2f;
    static constexpr int FINGER_LAST_STEP = 10;
    static constexpr float FINGER_INTERVAL = 60.f;
    static constexpr float FINGER_SHOWN = 3.f;
    static constexpr float FINGER_SCALE_DURATION = 0.3f;

    void Init(CameraMovement* camera, Tutor* tutorController, UIController* ui);
    // Handler of the tutor's OnNewTaskStarted.
    void StartNewTask(const WalkthrougthTask& task, bool isDeactivateOldTask);
    // Handler of the tutor's OnLastTaskComplete: the panel closes after paying the last reward.
    void EndQueue(const WalkthrougthTask& task);
    void SetActivePanelInstantly(bool value);

    // State for tests and the bot.
    GameObject* panelToActivate() const { return _panelToActivate; }
    GameObject* tutorialFinger() const { return _tutorialFinger; }
    Button* cameraShowingButton() const { return _cameraShowingButton; }
    Slider* progressSlider() const { return _progressSlider; }
    Text* progressText() const { return _progressText; }
    Text* taskTitle() const { return _taskTitle; }
    Text* rewardText() const { return _rewardText; }
    Transform* currentCameraTarget() const { return _currentCameraTarget; }
    const QueueTask& completedTask() const { return _completedTask; }
    size_t queuedCount() const { return _currentTasksQueue.size(); }
    bool isQueueEnded() const { return _isQueueEnded; }
    bool isFlying() const { return _isFlying; }
    bool isQueueRunning() const { return _queueRoutine.IsRunning(); }
    bool isFingerRunning() const { return _fingerRoutine.IsRunning(); }

    struct Parts {
        GameObject* panelToActivate = nullptr;
        GameObject* tutorialFinger = nullptr;
        Button* cameraShowingButton = nullptr;
        Slider* progressSlider = nullptr;
        Text* progressText = nullptr;
        Text* taskTitle = nullptr;
        Text* rewardText = nullptr;
    };
    // For scenes built in code; a file sets them through Fields.
    void SetParts(const Parts& parts);
    void SetCameraMovementCurve(const AnimationCurve& curve) { _cameraMovementCurve = curve; }

    void Fields(FieldVisitor& f) override;
    // The camera button calls OnCameraButton, wired in the panel's file.
    void Methods(MethodVisitor& m) override;

private:
    Routine QueueRoutine();
    Routine CameraFlight();
    Routine FingerRoutine();
    void OnCameraButton();
    void ShowTask(const QueueTask& entry);
    void SetCameraButtonInteractable(bool value);
    void SetJoystickActive(bool value);
    void SetProgress(float value, const char* text);
    // Tells the counter to leave out the reward of the task just completed until its coins land.
    void HoldBackReward();

    GameObject* _panelToActivate = nullptr;
    GameObject* _tutorialFinger = nullptr;
    Button* _cameraShowingButton = nullptr;
    Slider* _progressSlider = nullptr;
    Text* _progressText = nullptr;
    Text* _taskTitle = nullptr;
    // Optional: the reward of the task shown, as "+N".
    Text* _rewardText = nullptr;
    AnimationCurve _cameraMovementCurve = AnimationCurve::EaseInOut01();

    std::deque<QueueTask> _currentTasksQueue;
    CameraMovement* _camera = nullptr;
    Transform* _currentCameraTarget = nullptr;
    Tutor* _tutorController = nullptr;
    UIController* _ui = nullptr;
    QueueTask _lastTask;
    QueueTask _completedTask;
    Vector3 _defaultPanelScale{1.f};
    bool _isQueueEnded = false;
    // A task change is being shown; the camera button waits for it.
    bool _isChanging = false;
    // One flight at a time: a second one would start from mid-air and hand the joystick back early.
    bool _isFlying = false;
    bool _initialised = false;
    // Rewards the tutor has credited whose coins have not been spawned yet, oldest first (the
    // counter holds them back), and the reward of the task shown or queued last.
    std::deque<int> _heldBackRewards;
    int _latestReward = 0;
    RoutineHandle _queueRoutine;
    RoutineHandle _fingerRoutine;
};

} // namespace meadow
