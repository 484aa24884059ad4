#pragma once

#include "engine/math/Math.h"

namespace meadow {

class ResourceCollector;

// Where a worker stands to be served by a collector: the middle of its trigger volume on the
// ground (a feeder's node sits inside its stall, out of reach), or its node without a collider.
Vector3 IntakePoint(const ResourceCollector& collector);

} // namespace meadow
