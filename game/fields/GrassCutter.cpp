/*
 * Passes a field's signals on to the cutter's owner and keeps ground-plane copies of the cut
 * points. CalculationPointPosition refreshes those copies from the transforms, so it has to run
 * before GetCutPositionsV2 is read for the current pose. IsPlayer decides which of the two owner
 * pointers Cutting reports to.
 */
#include "game/fields/GrassCutter.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/fields/ICuttingWorker.h"
#include "game/fields/ITractorSeat.h"
#include "game/player/PlayerController.h"
#include "game/resources/BackStacker.h"

namespace meadow {

MEADOW_COMPONENT(GrassCutter);

void GrassCutter::Fields(FieldVisitor& f) {
    f("BackStacker", BackStacker);
    f("SawSize", SawSize, Range(0.0, 10.0));
    f("IsPlayer", IsPlayer);
    f("_cutPoints", _cutPoints);
    f("_playerController", _playerController);
    f("_grassWorker", _grassWorker);
    f("_isCanCut", _isCanCut);
}

void GrassCutter::Awake() {
    _cutPointPositionsV2.assign(_cutPoints.size(), Vector2{0.f});
}

void GrassCutter::SetCutPoints(std::vector<Transform*> cutPoints) {
    _cutPoints = std::move(cutPoints);
    _cutPointPositionsV2.assign(_cutPoints.size(), Vector2{0.f});
}

void GrassCutter::Cutting(bool value) {
    // Runs for true and false alike, so stopping restarts the count too.
    DestroyCount = 0;
    if (IsPlayer) {
        if (_playerController) {
            // While _isCanCut is false the player gets false even for Cutting(true); a worker gets
            // the value unfiltered.
            _playerController->SetActiveCutting(value && _isCanCut);
        }
    } else if (_grassWorker) {
        _grassWorker->SetActiveCutting(value);
    }
}

void GrassCutter::CalculationPointPosition() {
    for (size_t i = 0; i < _cutPoints.size() && i < _cutPointPositionsV2.size(); ++i) {
        // A null point keeps its last stored position, so the indices of both lists stay aligned.
        if (_cutPoints[i]) {
            Vector3 p = _cutPoints[i]->position();
            _cutPointPositionsV2[i] = {p.x, p.z};
        }
    }
}

bool GrassCutter::IsCanEnterToField() const {
    if (const ITractorSeat* tractor = gameObject()->GetComponent<ITractorSeat>()) {
        return tractor->IsPlayerInTractor();
    }
    return true;
}

void GrassCutter::SetWorking() {
    if (IsPlayer && _playerController) {
        _playerController->SetWorking();
    }
}

} // namespace meadow
