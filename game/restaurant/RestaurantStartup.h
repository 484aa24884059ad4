#pragma once

#include "engine/core/Behaviour.h"

namespace meadow {

class PlayerController;
class ProductMaker;
class ResourceChunkFactory;
class ResourcePrefabsContainer;
class UIController;

// Wires a restaurant under its object: its bakery when it has one (the bakery with every active
// cake collector under the start-up, the table, then the conveyor fed by the bakery), then the
// service side: the serving table, the seats, the visitor queue and factory, the visitor service,
// the cash pile and its pickup. Each part is the first active one on the start-up's object or
// below. The milkshake restaurant has its own start-up (VisitiorStartup), which wires its blender
// line first and then this same service side.
class RestaurantStartup : public Behaviour {
public:
    void Init(ResourcePrefabsContainer* resourcePrefabsContainer, ResourceChunkFactory* resourceChunkFactory,
              PlayerController* playerController, UIController* uIController);

    // The production side: the table, then the conveyor carrying the maker's products to it. A
    // restaurant without an active conveyor is reported.
    static void InitLine(Component& root, ResourcePrefabsContainer* resourcePrefabsContainer, ProductMaker* maker);
    // The table first, then seats, queue, cash pile, service and pickup, in that order.
    static void InitService(Component& root, ResourcePrefabsContainer* resourcePrefabsContainer,
                            ResourceChunkFactory* resourceChunkFactory, PlayerController* playerController,
                            UIController* uIController, bool initTable);
};

} // namespace meadow
