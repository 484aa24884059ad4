/*
 * Chains purchase zones so that building one reveals the next. Both queues must be filled, through
 * Fields or SetQueues, before Init, which walks them once, switches off the later entries and
 * subscribes to the builders.
 */
#include "game/production/AbstractBarn.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/construction/Builder.h"
#include "game/core/SaveManager.h"

namespace meadow {

void AbstractBarn::Fields(FieldVisitor& f) {
    f("_assemblersQueue", _assemblersQueue);
    f("_buildersQueue", _buildersQueue);
}

void AbstractBarn::SetQueues(std::vector<GameObject*> assemblersQueue, std::vector<GameObject*> buildersQueue) {
    _assemblersQueue = std::move(assemblersQueue);
    _buildersQueue = std::move(buildersQueue);
}

void AbstractBarn::Init() {
    Log::Info(INIT_LOG);
    ConstructQueue();
}

void AbstractBarn::ConstructQueue() {
    // Starts at 1, since the first stall has no predecessor to wait for, and ends with the shorter
    // queue.
    for (size_t i = 1; i < _assemblersQueue.size() && i < _buildersQueue.size(); ++i) {
        GameObject* zone = _buildersQueue[i];
        GameObject* previousZone = _buildersQueue[i - 1];
        if (_assemblersQueue[i]) {
            _assemblersQueue[i]->SetActive(false);
        }
        if (!zone || !previousZone) {
            continue;
        }
        zone->SetActive(false);
        Builder* builder = zone->GetComponent<Builder>();
        Builder* previous = previousZone->GetComponent<Builder>();
        // A zone whose type already has its status set in the save stays hidden and needs no
        // handler.
        if (!builder || !previous || SaveManager::GetBuilderList().GetStatusForType(builder->GetBuilderType())) {
            continue;
        }
        // The handler may run long after this call, so it holds Refs and skips whichever object is
        // gone by then.
        Ref<GameObject> hide(previousZone);
        Ref<GameObject> show(zone);
        previous->OnBuilt.Add([hide, show](BuilderType) {
            if (GameObject* go = hide.get()) {
                go->SetActive(false);
            }
            if (GameObject* go = show.get()) {
                go->SetActive(true);
            }
        });
    }
}

} // namespace meadow
