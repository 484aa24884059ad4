/*
 * Wires a blender line, giving the shaker to the collector and both to the blender, then leaves
 * the rest to the shared steps of RestaurantStartup.
 */
#include "game/restaurant/VisitiorStartup.h"

#include "engine/core/ComponentRegistry.h"
#include "game/production/Blender.h"
#include "game/production/BlenderCollector.h"
#include "game/production/BlenderShaker.h"
#include "game/restaurant/RestaurantStartup.h"

namespace meadow {

MEADOW_COMPONENT(VisitiorStartup);

void VisitiorStartup::Init(ResourcePrefabsContainer* resourcePrefabsContainer,
                           ResourceChunkFactory* resourceChunkFactory, PlayerController* playerController,
                           UIController* uIController) {
    auto* collector = GetComponentInChildren<BlenderCollector>();
    auto* blender = GetComponentInChildren<Blender>();
    auto* shaker = GetComponentInChildren<BlenderShaker>();
    if (collector) {
        collector->Init(shaker);
    }
    if (blender) {
        blender->Init(collector, shaker);
    }
    // Without a blender the maker passed on is null, and the table and conveyor are still set up.
    RestaurantStartup::InitLine(*this, resourcePrefabsContainer, blender);
    // InitLine has already set up the table, hence the false.
    RestaurantStartup::InitService(*this, resourcePrefabsContainer, resourceChunkFactory, playerController,
                                   uIController, false);
}

} // namespace meadow
