#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/tutorial/WalkthrougthTask.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace meadow {

class ArrowController;
class Component;
class ITutorEventsExecutor;
class UIController;

// The tutorial: a linear list of tasks, advanced by the events of the components that take part.
// Events that arrive before their task is current are remembered, so that task completes the moment
// it comes up. Progress survives restarts through the settings store (no scene prefix).
class Tutor : public Behaviour {
public:
    // Number of leading tasks during which the build order decides which zones are open.
    int StepCount = 7;

    // After every advance, with the new current index.
    Event<int> OnTutorEvent;
    // The task that became current, and whether the panel should animate the change.
    Event<const WalkthrougthTask&, bool> OnNewTaskStarted;
    // Once, when the last task is completed.
    Event<const WalkthrougthTask&> OnLastTaskComplete;

    // Tasks from this index on are not pointed at by the arrow.
    static constexpr int LAST_ARROW_STEP = 7;
    static std::string FlagKey(int step);

    void Init(ArrowController* arrowController, UIController* uIController);
    int GetCurrentStep() const { return _step; }

    // The handler of every executor's OnTutorEvent. Completing a task credits its reward: the new
    // step, the reward in the money record and the event's flag are one commit, so a killed
    // process keeps both or neither; the task panel's coins only show money already credited.
    void CallLinearWalkthroughtStep(int step);

    bool isUseTutor() const { return _isUseTutor; }
    // Executors our handler is attached to.
    size_t listenedCount() const { return _executors.size(); }
    const std::vector<WalkthrougthTask>& tasks() const { return _tasks; }
    // For scenes built in code; a file sets them through Fields.
    void SetTasks(std::vector<WalkthrougthTask> tasks) { _tasks = std::move(tasks); }
    void SetUseTutor(bool value) { _isUseTutor = value; }

    void Fields(FieldVisitor& f) override;
    void OnDestroy() override;

private:
    // Reads the stored step; a lost, unreadable or negative one is reported and replaced by
    // ProvenStep() and written.
    void LoadStep();
    // The number of leading tasks whose events the save records, by flag or by purchase.
    int ProvenStep() const;
    void RaiseStep(int step, bool isShowAnim);
    void PointArrowAt(int step);
    void RemoveArrowTarget();
    void Listen();
    void StopListening();
    void SaveStep() const;

    bool _isUseTutor = true;
    std::vector<WalkthrougthTask> _tasks;
    ArrowController* _arrowController = nullptr;
    UIController* _uIController = nullptr;
    int _step = 0;
    // Flags raised in this session, also when the store could not take them.
    std::set<int> _flagsSeen;
    // Executors with our handler, as components so that a destroyed one is skipped.
    std::vector<std::pair<Ref<Component>, ITutorEventsExecutor*>> _executors;
};

} // namespace meadow
