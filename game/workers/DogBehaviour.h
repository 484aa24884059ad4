#pragma once

#include "game/workers/AnimalBehaviour.h"

namespace meadow {

class Material;

// The dog: follows like every animal, carries the player's overflow on _backpackPoint, hands its
// position to the crop material so the plants bend away from it, and leans into its carrying pose
// while something lies on its back.
class DogBehaviour : public AnimalBehaviour {
public:
    static constexpr const char* DOG_POS_ARG = "_DogPosition";
    // The animator layer whose weight holds the carrying pose.
    static constexpr int CARRY_LAYER = 1;

    DogBehaviour();

    void ActivateBehaviour() override;
    Transform* GetBackpack() const { return _backpackPoint; }

    // For scenes built in code; a file sets them through Fields.
    void SetBackpack(Transform* point) { _backpackPoint = point; }
    void SetMaterial(Material* material) { _material = material; }

    void Fields(FieldVisitor& f) override;
    void Update() override;

private:
    Transform* _backpackPoint = nullptr;
    Material* _material = nullptr;
};

} // namespace meadow
