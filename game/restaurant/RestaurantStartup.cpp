#include "game/restaurant/RestaurantStartup.h"

#include "engine/core/ComponentRegistry.h"
#include "game/restaurant/CashStacker.h"
#include "game/restaurant/CashTrigger.h"
#include "game/restaurant/ResourceTable.h"
#include "game/restaurant/SittingPointController.h"
#include "game/restaurant/VisitorController.h"
#include "game/restaurant/VisitorFactory.h"
#include "game/restaurant/VisitorQueue.h"

namespace meadow {

MEADOW_COMPONENT(RestaurantStartup);

void RestaurantStartup::Init(ResourcePrefabsContainer* resourcePrefabsContainer,
                             ResourceChunkFactory* resourceChunkFactory, PlayerController* playerController,
                             UIController* uIController) {
    InitService(*this, resourcePrefabsContainer, resourceChunkFactory, playerController, uIController, true);
}

void RestaurantStartup::InitService(Component& root, ResourcePrefabsContainer* resourcePrefabsContainer,
                                    ResourceChunkFactory* resourceChunkFactory, PlayerController* playerController,
                                    UIController* uIController, bool initTable) {
    auto* table = root.GetComponentInChildren<ResourceTable>();
    auto* visitorFactory = root.GetComponentInChildren<VisitorFactory>();
    auto* queue = root.GetComponentInChildren<VisitorQueue>();
    auto* service = root.GetComponentInChildren<VisitorController>();
    auto* seats = root.GetComponentInChildren<SittingPointController>();
    auto* cashStacker = root.GetComponentInChildren<CashStacker>();
    auto* cashTrigger = root.GetComponentInChildren<CashTrigger>();
    if (table && initTable) {
        table->Init();
    }
    if (seats) {
        seats->Init();
    }
    if (queue) {
        queue->Init(visitorFactory, table, service);
    }
    if (cashStacker) {
        cashStacker->Init(resourcePrefabsContainer, resourceChunkFactory);
    }
    if (service) {
        service->Init(table, seats, cashStacker);
    }
    if (cashTrigger) {
        cashTrigger->Init(cashStacker, playerController, uIController);
    }
}

} // namespace meadow
