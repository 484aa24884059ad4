#pragma once

#include "engine/core/Behaviour.h"
#include "engine/services/RecordingServices.h"
#include "engine/services/Services.h"
#include "engine/storage/Prefs.h"
#include "game/core/Analytics.h"
#include "game/tutorial/ArrowController.h"
#include "game/tutorial/ITutorEventsExecutor.h"
#include "game/tutorial/Tutor.h"
#include "support/SceneFixture.h"

#include <string>
#include <vector>

namespace meadow::test {

// A component that reports tutorial progress on demand.
class FakeExecutor : public Behaviour, public ITutorEventsExecutor {
public:
    void Raise(int step) { OnTutorEvent.Invoke(step); }
};

// What the tutor told its listeners, in order, as text: "task:<title>:<anim 0/1>", "step:<n>",
// "last:<title>".
struct TutorJournal {
    std::vector<std::string> lines;
    void Attach(Tutor& tutor) {
        tutor.OnNewTaskStarted.Add([this](const WalkthrougthTask& task, bool anim) {
            lines.push_back("task:" + task.Text + ":" + (anim ? "1" : "0"));
        });
        tutor.OnTutorEvent.Add([this](int step) { lines.push_back("step:" + std::to_string(step)); });
        tutor.OnLastTaskComplete.Add([this](const WalkthrougthTask& task) { lines.push_back("last:" + task.Text); });
    }
};

// An in-memory store, recording services with the telemetry facade, and a tutor with `count` tasks
// named "T0", "T1", ... whose rewards are 10 × (index + 1) and whose targets are nodes "Target<i>".
class TutorialFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Prefs::OpenInMemory();
        Prefs::DeleteAll();
        fakes = &Services::UseRecording();
        Create("Analytics")->AddComponent<Analytics>();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        Services::UseNull();
    }

    Tutor* MakeTutor(int count) {
        tutor = Create("Tutor")->AddComponent<Tutor>();
        std::vector<WalkthrougthTask> tasks;
        for (int i = 0; i < count; ++i) {
            WalkthrougthTask task;
            task.Money = 10 * (i + 1);
            task.Text = "T" + std::to_string(i);
            task.CameraTarget = Create("Target" + std::to_string(i))->transform();
            task.CameraTarget->SetPosition({static_cast<float>(i) * 5.f, 0.f, 10.f});
            tasks.push_back(task);
        }
        tutor->SetTasks(tasks);
        journal.Attach(*tutor);
        return tutor;
    }

    ArrowController* MakeArrow() {
        arrow = Create("ArrowRig")->AddComponent<ArrowController>();
        arrow->SetArrow(Create("Arrow", arrow->gameObject())->transform(), 2.f);
        return arrow;
    }

    // The completed steps the first analytics service heard of, by name.
    std::vector<std::string> ReportedTutorSteps() const {
        std::vector<std::string> steps;
        for (const ServiceCall& call : fakes->analytics.Calls()) {
            if (call.method == "ReportEvent" && call.id == "tutor") {
                steps.push_back(std::get<std::string>(call.params.at("state")));
            }
        }
        return steps;
    }

    Transform* TargetOf(int step) const { return tutor->tasks()[static_cast<size_t>(step)].CameraTarget; }

    RecordingServices* fakes = nullptr;
    Tutor* tutor = nullptr;
    ArrowController* arrow = nullptr;
    TutorJournal journal;
};

} // namespace meadow::test
