#pragma once

#include "engine/core/Behaviour.h"

namespace meadow {

class PlayerController;
class ResourceChunkFactory;
class ResourcePrefabsContainer;
class UIController;

// Wires the milkshake restaurant under its object: the blender line (intake and blender, then the
// table and conveyor as RestaurantStartup::InitLine does it), then the service side as every
// restaurant has it (RestaurantStartup::InitService). Each part is the first active one on the
// start-up's object or below.
class VisitiorStartup : public Behaviour {
public:
    void Init(ResourcePrefabsContainer* resourcePrefabsContainer, ResourceChunkFactory* resourceChunkFactory,
              PlayerController* playerController, UIController* uIController);
};

} // namespace meadow
