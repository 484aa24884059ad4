#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "game/resources/ResourceType.h"

namespace meadow {

// Sits on every resource item. Whichever component moves the item writes its flight here: take
// over with t = 0, raise t each frame, place by interpolation with t clamped to 0..1 plus a curve
// height, hand over once t reaches 1.
class ResourceChunk : public Component {
public:
    // Start and end of the current flight, in the space of the node the current mover flies it in.
    Vector3 StartPosition{0.f};
    Vector3 FinishPosition{0.f};
    // The rotation the item had when a carried stack took it.
    Quaternion StartRotation = IdentityQuat();
    meadow::ResourceType ResourceType = meadow::ResourceType::Money;
    float t = 0.f;

    // World position on the ground plane, (x, z).
    Vector2 GetPositionV2() const;

    void Fields(FieldVisitor& f) override;
};

} // namespace meadow
