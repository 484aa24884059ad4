/*
 * Finds the parts of one restaurant under a root object and hands each the others it needs. Init
 * chooses the path: with a bakery, the production line is wired before the service side; without
 * one, only the service side is. InitLine and InitService are static and take the root, so another
 * start-up can run the same wiring on its own object. Missing parts are logged, and the parts that
 * are present are still wired.
 */
#include "game/restaurant/RestaurantStartup.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/production/BakeryCake.h"
#include "game/production/CakeCollector.h"
#include "game/production/Conveyor.h"
#include "game/restaurant/CashStacker.h"
#include "game/restaurant/CashTrigger.h"
#include "game/restaurant/ResourceTable.h"
#include "game/restaurant/SittingPointController.h"
#include "game/restaurant/VisitorController.h"
#include "game/restaurant/VisitorFactory.h"
#include "game/restaurant/VisitorQueue.h"

#include <string>
#include <utility>

namespace meadow {

MEADOW_COMPONENT(RestaurantStartup);

void RestaurantStartup::Init(ResourcePrefabsContainer* resourcePrefabsContainer,
                             ResourceChunkFactory* resourceChunkFactory, PlayerController* playerController,
                             UIController* uIController) {
    auto* bakery = GetComponentInChildren<BakeryCake>();
    // Without a bakery InitLine does not run, so InitService is told to set up the table itself.
    // With one, InitLine has done it, and a second table Init would empty the cells and make their
    // effects again.
    if (!bakery) {
        InitService(*this, resourcePrefabsContainer, resourceChunkFactory, playerController, uIController, true);
        return;
    }
    bakery->Init(gameObject()->GetComponentsInChildren<CakeCollector>());
    InitLine(*this, resourcePrefabsContainer, bakery);
    InitService(*this, resourcePrefabsContainer, resourceChunkFactory, playerController, uIController, false);
}

void RestaurantStartup::InitLine(Component& root, ResourcePrefabsContainer* resourcePrefabsContainer,
                                 ProductMaker* maker) {
    auto* table = root.GetComponentInChildren<ResourceTable>();
    auto* conveyor = root.GetComponentInChildren<Conveyor>();
    // The table is set up before the conveyor is given it. Without a table the conveyor is still
    // initialised, with null in its place.
    if (table) {
        table->Init();
    }
    if (conveyor) {
        conveyor->Init(resourcePrefabsContainer, maker, table);
    } else {
        Log::Error("restaurant " + root.gameObject()->name() + ": no active Conveyor carries its products");
    }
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
    // A restaurant without one of these serves nobody: say which one is missing.
    const std::pair<const char*, bool> parts[] = {
        {"ResourceTable", table != nullptr},          {"VisitorFactory", visitorFactory != nullptr},
        {"VisitorQueue", queue != nullptr},           {"VisitorController", service != nullptr},
        {"SittingPointController", seats != nullptr}, {"CashStacker", cashStacker != nullptr},
        {"CashTrigger", cashTrigger != nullptr}};
    // Each missing part gets its own line, so a restaurant lacking both seats and queue logs two
    // errors in one start.
    for (const auto& [type, found] : parts) {
        if (!found) {
            Log::Error("restaurant " + root.gameObject()->name() + ": no active " + type + " under it");
        }
    }
    if (table && initTable) {
        table->Init();
    }
    if (seats) {
        seats->Init();
    }
    // The service passed here has not had its own Init yet, which runs further down. The visitor
    // factory gets no Init in this method; it is only handed to the queue.
    if (queue) {
        queue->Init(visitorFactory, table, service);
    }
    if (cashStacker) {
        cashStacker->Init(resourcePrefabsContainer, resourceChunkFactory);
    }
    // The service comes after the seats and the cash pile, so both are set up by the time it holds
    // them.
    if (service) {
        service->Init(table, seats, cashStacker);
    }
    if (cashTrigger) {
        cashTrigger->Init(cashStacker, playerController, uIController);
    }
}

} // namespace meadow
