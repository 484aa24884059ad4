#pragma once

#include "engine/core/Behaviour.h"

namespace meadow {

class PlayerController;
class ResourceChunkFactory;
class ResourcePrefabsContainer;
class UIController;

// Wires the service side of a restaurant under its object: the serving table, the seats, the
// visitor queue and factory, the visitor service, the cash pile and its pickup. Each is the first
// active one on the start-up's object or below. A restaurant with a production line of its own
// has its own start-up (VisitiorStartup for the milkshake restaurant), which wires the line first
// and then this same service side.
class RestaurantStartup : public Behaviour {
public:
    void Init(ResourcePrefabsContainer* resourcePrefabsContainer, ResourceChunkFactory* resourceChunkFactory,
              PlayerController* playerController, UIController* uIController);

    // The table first, then seats, queue, cash pile, service and pickup, in that order.
    static void InitService(Component& root, ResourcePrefabsContainer* resourcePrefabsContainer,
                            ResourceChunkFactory* resourceChunkFactory, PlayerController* playerController,
                            UIController* uIController, bool initTable);
};

} // namespace meadow
