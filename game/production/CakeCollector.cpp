/*
 * Runs the blender intake without a shaker and with a growth time of zero, laying the slots out
 * again on each enable.
 */
#include "game/production/CakeCollector.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"

namespace meadow {

MEADOW_COMPONENT(CakeCollector);

CakeCollector::CakeCollector() {
    SetGrowth(Vector3(1.f), 0.f);
}

void CakeCollector::Fields(FieldVisitor& f) {
    ResourceCollector::Fields(f);
    GridFields(f);
}

void CakeCollector::Init() {
    BlenderCollector::Init(nullptr);
}

void CakeCollector::OnEnable() {
    Init();
}

} // namespace meadow
