/*
 * Splits the trough's display in two: UpdateVisual turns the fill share into a target height, and
 * Update eases the rye towards it each frame. Both run the base class's version first.
 */
#include "game/production/ChickenCollector.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace meadow {

MEADOW_COMPONENT(ChickenCollector);

void ChickenCollector::Fields(FieldVisitor& f) {
    ResourceCollector::Fields(f);
    f("_positionCurve", _positionCurve);
    f("_ryeMeshes", _ryeMeshes);
    f("_ryeEmptyPoint", _ryeEmptyPoint);
    f("_ryeFullPoint", _ryeFullPoint);
}

void ChickenCollector::SetVisual(Transform* ryeMeshes, Transform* ryeEmptyPoint, Transform* ryeFullPoint,
                                 AnimationCurve positionCurve) {
    _ryeMeshes = ryeMeshes;
    _ryeEmptyPoint = ryeEmptyPoint;
    _ryeFullPoint = ryeFullPoint;
    _positionCurve = std::move(positionCurve);
}

void ChickenCollector::UpdateVisual(float percentage) {
    ResourceCollector::UpdateVisual(percentage);
    // Heights are local, and a null mark counts as height 0.
    const float empty = _ryeEmptyPoint ? _ryeEmptyPoint->localPosition().y : 0.f;
    const float full = _ryeFullPoint ? _ryeFullPoint->localPosition().y : 0.f;
    // With marks at 0 and 2, a curve value of 0.25 sets the target to 0.5; the clamp keeps the rye
    // between the marks.
    _positionTarget = Mathf::Lerp(empty, full, Mathf::Clamp01(_positionCurve.Evaluate(percentage)));
}

void ChickenCollector::Update() {
    ResourceCollector::Update();
    if (_ryeMeshes) {
        Vector3 p = _ryeMeshes->localPosition();
        // A frame of 0.02 s closes 10 percent of the remaining gap, so the rye slows as it nears
        // the target.
        p.y = Mathf::Lerp(p.y, _positionTarget, Time::deltaTime() * POSITION_LERP_SPEED);
        _ryeMeshes->SetLocalPosition(p);
    }
}

} // namespace meadow
