#pragma once

#include "engine/core/Object.h"

namespace meadow {

class FieldVisitor;

// Shared data loaded from assets/data/<Name>.json ({"type": "UpgradeDataContainer", "fields": {...}})
// once per run: every reference to "asset:<Name>" gets the same object, and values computed at run
// time stay on it for the run. Register the type with MEADOW_DATA_ASSET(Type).
class DataAsset : public Object {
public:
    ~DataAsset() override = default;

    virtual void Fields(FieldVisitor&) {}
    // Called once the load that brought the asset in has read every field of it and of the
    // assets and templates it refers to.
    virtual void OnLoaded() {}
};

} // namespace meadow
