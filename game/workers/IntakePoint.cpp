/*
 * Turns a collector into a standing point: the centre of the bounds of the collider on its own
 * object, else its node's position, with y set to 0.
 */
#include "game/workers/IntakePoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/physics/Collider.h"
#include "game/resources/ResourceCollector.h"

namespace meadow {

Vector3 IntakePoint(const ResourceCollector& collector) {
    const Collider* volume = collector.gameObject()->GetComponent<Collider>();
    Vector3 p = volume ? volume->bounds().center : collector.transform()->position();
    p.y = 0.f;
    return p;
}

} // namespace meadow
