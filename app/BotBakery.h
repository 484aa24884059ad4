#pragma once

#include "app/SceneScan.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "game/resources/ResourceType.h"

#include <vector>

namespace meadow {
class BackStacker;
class CakeCollector;
class NavSurface;
class Transform;
} // namespace meadow

namespace meadow::app {

// The bot at the bakery's tasks: with the task's ingredient on the back it stands at the
// bakery's collector for that ingredient until the stack has poured it; without, it fetches
// eggs as it did for the egg task, and leaves corn to whatever brings it (the earning loop
// meanwhile).
class BotBakery {
public:
    enum class Plan { None, Pour, FetchEggs, Earn };

    // What to do at the step; for Pour, collector() is where to stand.
    Plan PlanFor(int step, const BackStacker* carried);
    Transform* collector() const { return _target; }
    // Where to head for on the way to the goal: the next corner of the navigation mesh's way
    // around what stands between (the chicken barn's fences stand between its egg stack and the
    // bakery), or the goal itself where no mesh holds both ends.
    Vector3 WayTo(const Vector3& from, const Vector3& goal);

    // The ingredient a step pours into the bakery; false for every other step.
    static bool Ingredient(int step, meadow::ResourceType& kind);
    static bool Carries(const BackStacker* carried, meadow::ResourceType kind);
    // A bakery collector with room for an ingredient on the back, where the earning loop unloads
    // what none of its own stops takes (corn left over from a drive, eggs); null for none.
    Transform* IntakeFor(const BackStacker* carried);

private:
    // The bakery's collector that takes the kind, looked up again once the one found is gone.
    CakeCollector* CollectorFor(meadow::ResourceType kind);

    SceneScan<CakeCollector> _collectors;
    SceneScan<NavSurface> _surfaces;
    Ref<CakeCollector> _collector;
    Transform* _target = nullptr;
    std::vector<Vector3> _corners;
};

} // namespace meadow::app
