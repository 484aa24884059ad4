#pragma once

#include "engine/assets/Template.h"
#include "engine/core/DataAsset.h"
#include "game/resources/ResourceType.h"

#include <map>
#include <vector>

namespace meadow {

class FieldVisitor;

// The resource catalogue: for each kind its item template, its weight in a carried stack and the
// coins one sold item makes.
class ResourcePrefabsContainer : public DataAsset {
public:
    struct ResourceMap {
        meadow::ResourceType Type = meadow::ResourceType::Money;
        int Size = 1;
        meadow::Template Template;
        int Price = 0;

        void Fields(FieldVisitor& f);
    };

    void Fields(FieldVisitor& f) override;

    // The lookups fill the map on first use. A kind the catalogue does not list is a configuration
    // error: it is logged and answered with an empty template, size 1 and price 0.
    meadow::Template GetPrefabByType(meadow::ResourceType type);
    int GetResSizeByType(meadow::ResourceType type);
    int GetResPriceByType(meadow::ResourceType type);

    // Editor-set; exposed for catalogues built in code. Each kind at most once.
    std::vector<ResourceMap> _resources;

private:
    const ResourceMap& Lookup(meadow::ResourceType type);
    void RecreateMap();

    // Filled once per load of the asset and never cleared.
    std::map<meadow::ResourceType, ResourceMap> _dictionaryMap;
};

} // namespace meadow
