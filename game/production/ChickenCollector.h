#pragma once

#include "engine/anim/AnimationCurve.h"
#include "game/resources/ResourceCollector.h"

namespace meadow {

class Transform;

// A chicken trough: the rye in it rises between an empty and a full mark as it fills.
class ChickenCollector : public ResourceCollector {
public:
    static constexpr float POSITION_LERP_SPEED = 5.f;

    void Update() override;
    void UpdateVisual(float percentage) override;

    float positionTarget() const { return _positionTarget; }
    // For scenes built in code; files set them through Fields.
    void SetVisual(Transform* ryeMeshes, Transform* ryeEmptyPoint, Transform* ryeFullPoint,
                   AnimationCurve positionCurve);

    void Fields(FieldVisitor& f) override;

private:
    AnimationCurve _positionCurve;
    Transform* _ryeMeshes = nullptr;
    Transform* _ryeEmptyPoint = nullptr;
    Transform* _ryeFullPoint = nullptr;
    float _positionTarget = 0.f;
};

} // namespace meadow
