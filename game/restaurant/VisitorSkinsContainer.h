#pragma once

#include "engine/assets/Template.h"
#include "engine/core/DataAsset.h"

#include <vector>

namespace meadow {

// The visitors' bodies: each skin is a figure with an animator and a hand named
// "mixamorig:LeftHand", put under a visitor's node by the factory.
class VisitorSkinsContainer : public DataAsset {
public:
    const std::vector<Template>& skins() const { return _skins; }
    void SetSkins(std::vector<Template> skins) { _skins = std::move(skins); }

    void Fields(FieldVisitor& f) override;

private:
    std::vector<Template> _skins;
};

} // namespace meadow
