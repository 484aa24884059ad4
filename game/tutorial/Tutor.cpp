#include "game/tutorial/Tutor.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/storage/Prefs.h"
#include "game/construction/Builder.h"
#include "game/core/Analytics.h"
#include "game/core/SaveManager.h"
#include "game/core/SettingsKeysContainer.h"
#include "game/core/StoredValue.h"
#include "game/core/StringsContainer.h"
#include "game/tutorial/ArrowController.h"
#include "game/tutorial/ITutorEventsExecutor.h"
#include "game/tutorial/TutorStep.h"

namespace meadow {

MEADOW_COMPONENT(Tutor);

std::string Tutor::FlagKey(int step) {
    return std::string(SettingsKeysContainer::WALKTHROUGH_STEP) + std::to_string(step);
}

void Tutor::Fields(FieldVisitor& f) {
    f("StepCount", StepCount, Range(0, 1000));
    f("_isUseTutor", _isUseTutor);
    f("_tasks", _tasks);
    f("_arrowController", _arrowController);
}

void Tutor::Init(ArrowController* arrowController, UIController* uIController) {
    _arrowController = arrowController;
    _uIController = uIController;

    LoadStep();

    const int count = static_cast<int>(_tasks.size());
    if (_step >= count) {
        _isUseTutor = false;
        RemoveArrowTarget();
    }

    if (_isUseTutor) {
        OnNewTaskStarted.Invoke(_tasks[static_cast<size_t>(_step)], false);
        PointArrowAt(_step);
        Listen();
        return;
    }

    // Skipped or finished: stored as finished, so a later start with the tutorial on agrees.
    _step = count;
    SaveStep();
    RemoveArrowTarget();
}

void Tutor::LoadStep() {
    const std::string key = StringsContainer::Tutor;
    const int count = static_cast<int>(_tasks.size());
    // A flag that is no integer cannot say "done": it is forgotten, as if its event had not come.
    for (int i = 0; i < count; ++i) {
        if (StoredValue::Exists(FlagKey(i)) && !StoredValue::ReadInt(FlagKey(i), "Tutor")) {
            Prefs::DeleteKey(FlagKey(i));
        }
    }
    std::optional<int> stored = StoredValue::ReadInt(key, "Tutor");
    if (stored && *stored < 0) {
        Log::Warning("Tutor: " + key + " is " + std::to_string(*stored) + ", before the first task");
        stored.reset();
    }
    if (stored) {
        // A step beyond the list counts as finished (below).
        _step = *stored;
        return;
    }
    // Lost or unreadable: resumed at the furthest step the rest of the save proves, so no task
    // already done (and paid for) is done again. Step 0 only when nothing proves more.
    _step = ProvenStep();
    if (StoredValue::Exists(key) || _step > 0) {
        Log::Warning("Tutor: " + key + " starts anew at step " + std::to_string(_step) +
                     ", the furthest the saved progress proves");
    }
    SaveStep();
}

int Tutor::ProvenStep() const {
    // A task is done once its event has come while it was current or before, so the events of the
    // tasks before the current one are all on record: their flags, and the purchases that raise them.
    std::vector<bool> happened(_tasks.size(), false);
    for (size_t i = 0; i < happened.size(); ++i) {
        happened[i] = Prefs::GetInt(FlagKey(static_cast<int>(i))) != 0;
    }
    if (SaveManager::IsLoaded()) {
        for (const BuilderData& entry : SaveManager::GetBuilderList().BuilderDatas) {
            const int event = Builder::TutorEventFor(entry.BuilderType);
            if (entry.Status && event >= 0 && event < static_cast<int>(happened.size())) {
                happened[static_cast<size_t>(event)] = true;
            }
        }
    }
    int step = 0;
    while (step < static_cast<int>(happened.size()) && happened[static_cast<size_t>(step)]) {
        ++step;
    }
    return step;
}

void Tutor::CallLinearWalkthroughtStep(int step) {
    Prefs::Transaction group;
    Prefs::SetInt(FlagKey(step), 1);
    _flagsSeen.insert(step);
    // The bound on the list keeps a stray raise after the end from reading past it.
    if (step == _step && _step < static_cast<int>(_tasks.size())) {
        RaiseStep(step, true);
    }
}

void Tutor::RaiseStep(int step, bool isShowAnim) {
    if (Analytics* analytics = Analytics::Instance()) {
        analytics->TutorEvent(static_cast<TutorStep>(_step));
    }
    _step += 1;
    OnTutorEvent.Invoke(_step);
    {
        Prefs::Transaction group;
        SaveStep();
        SaveManager::AddMoney(_tasks[static_cast<size_t>(step)].Money, false);
        if (SaveManager::IsLoaded()) {
            SaveManager::SaveData();
        }
    }

    const int last = static_cast<int>(_tasks.size()) - 1;
    if (step == last) {
        RemoveArrowTarget();
        OnLastTaskComplete.Invoke(_tasks[static_cast<size_t>(last)]);
        StopListening();
        return;
    }

    PointArrowAt(_step);
    OnNewTaskStarted.Invoke(_tasks[static_cast<size_t>(_step)], isShowAnim);

    // Events of the new task that came early complete it now, and so on down the chain.
    if (_flagsSeen.count(_step) > 0 || Prefs::GetInt(FlagKey(_step)) != 0) {
        CallLinearWalkthroughtStep(_step);
    }
}

void Tutor::PointArrowAt(int step) {
    if (step > LAST_ARROW_STEP) {
        RemoveArrowTarget();
    } else if (_arrowController) {
        _arrowController->SetTarget(_tasks[static_cast<size_t>(step)].CameraTarget);
    }
}

void Tutor::RemoveArrowTarget() {
    if (_arrowController) {
        _arrowController->RemoveTarget();
    }
}

void Tutor::Listen() {
    for (ITutorEventsExecutor* executor : FindObjectsOfType<ITutorEventsExecutor>(true)) {
        auto* component = dynamic_cast<Component*>(executor);
        executor->OnTutorEvent.Add(this, &Tutor::CallLinearWalkthroughtStep);
        _executors.emplace_back(Ref<Component>(component), executor);
    }
}

void Tutor::StopListening() {
    for (auto& [component, executor] : _executors) {
        if (component) {
            executor->OnTutorEvent.Remove(this, &Tutor::CallLinearWalkthroughtStep);
        }
    }
    _executors.clear();
}

void Tutor::SaveStep() const {
    Prefs::SetInt(StringsContainer::Tutor, _step);
}

void Tutor::OnDestroy() {
    // Executors that outlive the tutor must not call into a freed one.
    StopListening();
}

} // namespace meadow
