/*
 * Registers the item component, flattens its world position to the ground plane, and exposes just
 * ResourceType as a field, leaving flight state out.
 */
#include "game/resources/ResourceChunk.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

namespace meadow {

MEADOW_COMPONENT(ResourceChunk);

Vector2 ResourceChunk::GetPositionV2() const {
    Vector3 p = transform()->position();
    return {p.x, p.z};
}

void ResourceChunk::Fields(FieldVisitor& f) {
    f("ResourceType", ResourceType);
}

} // namespace meadow
