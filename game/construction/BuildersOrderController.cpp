/*
 * Init hides the zones, reads the tutorial step, then either offers what that step allows or opens
 * every unbuilt zone and initialises the barns. Each path ends by rebuilding the constructions
 * saved as built. Later tutorial steps arrive through the tutor's event in QueueForTutor, which
 * works on the zone list stored by Init.
 */
#include "game/construction/BuildersOrderController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "game/construction/Builder.h"
#include "game/core/SaveManager.h"
#include "game/production/AbstractBarn.h"
#include "game/tutorial/Tutor.h"

namespace meadow {

MEADOW_COMPONENT(BuildersOrderController);

void BuildersOrderController::Init(std::vector<Builder*> builder, Tutor* tutor) {
    _builders = std::move(builder);
    SetActiveAllBuilders(false);
    const int step = tutor ? tutor->GetCurrentStep() : 0;
    const int stepCount = tutor ? tutor->StepCount : 0;
    if (tutor && step < stepCount) {
        _tutor = tutor;
        // Removing first keeps a single subscription when Init runs again with the same tutor.
        _tutor->OnTutorEvent.Remove(this, &BuildersOrderController::QueueForTutor);
        _tutor->OnTutorEvent.Add(this, &BuildersOrderController::QueueForTutor);
        // Saved constructions come back at every start: a field bought in the first step and left
        // hidden after a restart would leave the grass task undoable for good.
        if (step == FIELD_STEP) {
            SetActiveBuilder(BuilderType::Field);
            CheckBuilderStatus();
            return;
        }
        if (step == COW_STEP) {
            SetActiveBuilder(BuilderType::BarnCow_1);
            CheckBuilderStatus();
            return;
        }
        // This step offers no zone of its own: saved constructions are rebuilt, and the next zone
        // waits for QueueForTutor.
        if (step == GRASS_STEP) {
            CheckBuilderStatus();
            return;
        }
    }
    // Reached without a tutor, with the tutorial finished, or from step 3 on. At step 3 of a
    // longer tutorial the subscription above is made and everything still opens here.
    SetActiveAllBuilders(true);
    InitAbstractBarn();
    CheckBuilderStatus();
}

// Hiding touches every zone, while showing skips types saved as built and leaves their zones as
// they are.
void BuildersOrderController::SetActiveAllBuilders(bool value) {
    const BuildersList& list = SaveManager::GetBuilderList();
    for (Builder* b : _builders) {
        if (!value) {
            b->Enable(false);
        } else if (!list.GetStatusForType(b->GetBuilderType())) {
            b->Enable(true);
        }
    }
}

void BuildersOrderController::SetActiveBuilder(BuilderType builderType) {
    for (Builder* b : _builders) {
        if (b->GetBuilderType() == builderType) {
            b->Enable(true);
            return;
        }
    }
}

void BuildersOrderController::InitAbstractBarn() {
    for (AbstractBarn* barn : FindObjectsOfType<AbstractBarn>()) {
        barn->Init();
    }
}

void BuildersOrderController::CheckBuilderStatus() {
    // A rebuild raises events whose handlers may change what is offered, but not this list.
    const std::vector<Builder*> builders = _builders;
    for (Builder* b : builders) {
        // The saved list is read afresh on each pass, so a status changed by an earlier Build in
        // this loop counts.
        if (SaveManager::GetBuilderList().GetStatusForType(b->GetBuilderType())) {
            b->Build();
        }
    }
}

void BuildersOrderController::ActiveNextBuilder() {
    for (const BuilderData& data : SaveManager::GetBuilderList().BuilderDatas) {
        if (data.Status) {
            continue;
        }
        Builder* found = nullptr;
        for (Builder* b : _builders) {
            if (b->GetBuilderType() == data.BuilderType) {
                found = b;
                break;
            }
        }
        // A saved type without a zone in this list is passed over, and the search goes on to the
        // next unbuilt entry. If none matches, no zone's visibility changes.
        if (!found) {
            continue;
        }
        for (Builder* b : _builders) {
            b->Enable(b == found);
        }
        return;
    }
}

void BuildersOrderController::QueueForTutor(int step) {
    // Steps other than 2 and 3 change nothing here.
    if (step == COW_STEP) {
        SetActiveBuilder(BuilderType::BarnCow_1);
    } else if (step == OPEN_ALL_STEP) {
        SetActiveAllBuilders(true);
        InitAbstractBarn();
    }
}

} // namespace meadow
