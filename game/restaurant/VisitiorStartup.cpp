#include "game/restaurant/VisitiorStartup.h"

#include "engine/core/ComponentRegistry.h"
#include "game/production/Blender.h"
#include "game/production/BlenderCollector.h"
#include "game/production/BlenderShaker.h"
#include "game/production/Conveyor.h"
#include "game/restaurant/ResourceTable.h"
#include "game/restaurant/RestaurantStartup.h"

namespace meadow {

MEADOW_COMPONENT(VisitiorStartup);

void VisitiorStartup::Init(ResourcePrefabsContainer* resourcePrefabsContainer,
                           ResourceChunkFactory* resourceChunkFactory, PlayerController* playerController,
                           UIController* uIController) {
    auto* table = GetComponentInChildren<ResourceTable>();
    auto* collector = GetComponentInChildren<BlenderCollector>();
    auto* blender = GetComponentInChildren<Blender>();
    auto* conveyor = GetComponentInChildren<Conveyor>();
    auto* shaker = GetComponentInChildren<BlenderShaker>();
    if (collector) {
        collector->Init(shaker);
    }
    if (blender) {
        blender->Init(collector, shaker);
    }
    if (table) {
        table->Init();
    }
    if (conveyor) {
        conveyor->Init(resourcePrefabsContainer, blender, table);
    }
    RestaurantStartup::InitService(*this, resourcePrefabsContainer, resourceChunkFactory, playerController,
                                   uIController, false);
}

} // namespace meadow
