/*
 * Decides what the bot does at the steps that pour an ingredient, and where it goes for that.
 * PlanFor turns the step into an ingredient and checks the stack on the back for it; CollectorFor
 * then finds a taker and keeps it in _collector, a cache IntakeFor shares. The destination is left
 * in _target, so PlanFor has to run before collector() is read. WayTo works apart from these and
 * turns a goal into the next point to head for.
 */
#include "app/BotBakery.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/math/Bounds.h"
#include "engine/nav/NavSurface.h"
#include "game/production/CakeCollector.h"
#include "game/resources/BackStacker.h"
#include "game/resources/ResourceChunk.h"
#include "game/tutorial/TutorStep.h"

namespace meadow::app {

bool BotBakery::Ingredient(int step, ResourceType& kind) {
    switch (static_cast<TutorStep>(step)) {
    case TutorStep::PourEggs:
        kind = ResourceType::Eggs;
        return true;
    case TutorStep::PourCorn:
        kind = ResourceType::Corn;
        return true;
    default:
        return false;
    }
}

bool BotBakery::Carries(const BackStacker* carried, ResourceType kind) {
    if (!carried) {
        return false;
    }
    for (const Ref<ResourceChunk>& item : carried->resources()) {
        if (item && item->ResourceType == kind) {
            return true;
        }
    }
    return false;
}

CakeCollector* BotBakery::CollectorFor(ResourceType kind) {
    CakeCollector* found = _collector.get();
    // The cached collector serves while it is active and accepts this kind. Asking for another
    // kind can fail that test, and the scan then replaces the cache, with null if nobody accepts.
    if (found && found->isActiveAndEnabled() && found->Accepts(kind)) {
        return found;
    }
    found = nullptr;
    for (CakeCollector* candidate : _collectors.Get()) {
        if (candidate->Accepts(kind)) {
            found = candidate;
            break;
        }
    }
    _collector = Ref<CakeCollector>(found);
    return found;
}

Transform* BotBakery::IntakeFor(const BackStacker* carried) {
    // Corn goes first, but a missing or full corn collector does not end the search: eggs on the
    // same stack still get their turn.
    for (ResourceType kind : {ResourceType::Corn, ResourceType::Eggs}) {
        if (!Carries(carried, kind)) {
            continue;
        }
        CakeCollector* intake = CollectorFor(kind);
        if (intake && !intake->IsFull()) {
            return intake->transform();
        }
    }
    return nullptr;
}

Vector3 BotBakery::WayTo(const Vector3& from, const Vector3& goal) {
    // A step closer than this to a corner makes for the one after it.
    constexpr float REACHED = 0.6f;
    auto holds = [](const Bounds& b, const Vector3& p) {
        return p.x >= b.min().x && p.x <= b.max().x && p.z >= b.min().z && p.z <= b.max().z;
    };
    NavSurface* best = nullptr;
    float bestArea = 0.f;
    for (NavSurface* surface : _surfaces.Get()) {
        const Bounds volume = surface->volume();
        const float area = volume.extents.x * volume.extents.z;
        // Height is ignored, and among surfaces holding both ends the largest on the ground wins.
        if (holds(volume, from) && holds(volume, goal) && area > bestArea) {
            best = surface;
            bestArea = area;
        }
    }
    if (!best || !best->FindPath(from, goal, _corners)) {
        return goal;
    }
    // Squares are compared: a corner 0.5 away gives 0.25, below 0.36, and is passed over; one 4
    // away gives 16 and is headed for.
    for (const Vector3& corner : _corners) {
        if (SqrHorizontalDistance(from, corner) > REACHED * REACHED) {
            // The last corner is the mesh's end nearest the goal: the goal itself is walked to.
            return &corner == &_corners.back() ? goal : corner;
        }
    }
    return goal;
}

BotBakery::Plan BotBakery::PlanFor(int step, const BackStacker* carried) {
    // Cleared first, so that a plan other than Pour leaves no earlier collector to walk to.
    _target = nullptr;
    ResourceType kind = ResourceType::Money;
    if (!Ingredient(step, kind)) {
        return Plan::None;
    }
    if (Carries(carried, kind)) {
        if (CakeCollector* collector = CollectorFor(kind)) {
            _target = collector->transform();
            return Plan::Pour;
        }
        return Plan::Earn;
    }
    return kind == ResourceType::Eggs ? Plan::FetchEggs : Plan::Earn;
}

} // namespace meadow::app
