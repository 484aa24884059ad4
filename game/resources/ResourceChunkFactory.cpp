/*
 * Looks up a kind's template in the catalogue and instantiates it as an object without a parent.
 * Init must come first, or Spawn logs an error and returns null.
 */
#include "game/resources/ResourceChunkFactory.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "game/resources/ResourcePrefabsContainer.h"

namespace meadow {

void ResourceChunkFactory::Init(ResourcePrefabsContainer* resourcePrefabsContainer) {
    _resourcePrefabsContainer = resourcePrefabsContainer;
}

GameObject* ResourceChunkFactory::Spawn(Vector3 spawnPosition, ResourceType resourceType) {
    if (!_resourcePrefabsContainer) {
        Log::Error("ResourceChunkFactory.Spawn before Init");
        return nullptr;
    }
    Template original = _resourcePrefabsContainer->GetPrefabByType(resourceType);
    // The catalogue has already logged a kind it does not list.
    if (!original) {
        return nullptr;
    }
    return Instantiate(original, spawnPosition, IdentityQuat(), nullptr);
}

} // namespace meadow
