#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <vector>

namespace meadow {

class BackStacker;
class ICuttingWorker;
class PlayerController;

// Makes a character able to harvest: tells a field where its cut points are, how large its saw
// is, which carried stack receives the crop and whether it may cut now, and forwards the field's
// signals to its owner (the player or a grass worker).
class GrassCutter : public Component {
public:
    meadow::BackStacker* BackStacker = nullptr;
    // Squared cutting radius on the ground plane.
    float SawSize = 1.f;
    // Plants cut since this cutter last entered or left a field.
    int DestroyCount = 0;
    bool IsPlayer = true;

    void Cutting(bool value);
    void CalculationPointPosition();
    const std::vector<Vector2>& GetCutPositionsV2() const { return _cutPointPositionsV2; }
    void SetCanCut(bool value) { _isCanCut = value; }
    bool IsCanCut() const { return _isCanCut; }
    // A tractor's cutter only while the player sits in it; any other always.
    bool IsCanEnterToField() const;
    void SetWorking();

    // For scenes built in code; files set them through Fields.
    void SetCutPoints(std::vector<Transform*> cutPoints);
    void SetOwner(PlayerController* playerController) {
        IsPlayer = true;
        _playerController = playerController;
    }
    void SetOwner(ICuttingWorker* grassWorker) {
        IsPlayer = false;
        _grassWorker = grassWorker;
    }

    void Fields(FieldVisitor& f) override;
    void Awake() override;

private:
    std::vector<Transform*> _cutPoints;
    PlayerController* _playerController = nullptr;
    ICuttingWorker* _grassWorker = nullptr;
    std::vector<Vector2> _cutPointPositionsV2;
    bool _isCanCut = true;
};

} // namespace meadow
