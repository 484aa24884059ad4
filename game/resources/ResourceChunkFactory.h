#pragma once

#include "engine/math/Math.h"
#include "game/resources/ResourceType.h"

namespace meadow {

class GameObject;
class ResourcePrefabsContainer;

// Creates resource items from the catalogue's templates. One per scene, owned by the composition root.
class ResourceChunkFactory {
public:
    void Init(ResourcePrefabsContainer* resourcePrefabsContainer);

    // A new root object from the kind's template at spawnPosition with the identity rotation. The
    // caller sets the item's ResourceType where its receiver needs it. Null when the kind has no
    // template.
    GameObject* Spawn(Vector3 spawnPosition, ResourceType resourceType);

    ResourcePrefabsContainer* resourcePrefabsContainer() const { return _resourcePrefabsContainer; }

private:
    ResourcePrefabsContainer* _resourcePrefabsContainer = nullptr;
};

} // namespace meadow
