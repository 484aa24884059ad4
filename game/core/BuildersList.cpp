/*
 * Fills and searches the builders record. The constructor seeds the full set, and the lookups are
 * linear scans that stop at the first match, so a later duplicate of a type is never seen.
 */
#include "game/core/BuildersList.h"

namespace meadow {

BuildersList::BuildersList() {
    BuilderDatas.reserve(BUILDER_TYPE_COUNT);
    for (int i = 0; i < BUILDER_TYPE_COUNT; ++i) {
        BuilderDatas.emplace_back(static_cast<BuilderType>(i), false);
    }
}

bool BuildersList::GetStatusForType(BuilderType builderType) const {
    for (const BuilderData& d : BuilderDatas) {
        if (d.BuilderType == builderType) {
            return d.Status;
        }
    }
    return false;
}

BuilderData* BuildersList::Find(BuilderType builderType) {
    for (BuilderData& d : BuilderDatas) {
        if (d.BuilderType == builderType) {
            return &d;
        }
    }
    return nullptr;
}

int BuildersList::AppendMissingTypes() {
    int added = 0;
    for (int i = 0; i < BUILDER_TYPE_COUNT; ++i) {
        auto type = static_cast<BuilderType>(i);
        // Only tested, never kept: the append below may reallocate the vector and invalidate such
        // a pointer.
        if (!Find(type)) {
            BuilderDatas.emplace_back(type, false);
            ++added;
        }
    }
    return added;
}

} // namespace meadow
