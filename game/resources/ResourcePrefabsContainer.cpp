/*
 * Answers template, size and price queries by kind from the editor-set list. All three go through
 * Lookup, which copies the list into a map on the first query. Changes made to _resources after
 * that are not seen, so a catalogue built in code must be complete before it is first asked.
 */
#include "game/resources/ResourcePrefabsContainer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace meadow {

MEADOW_DATA_ASSET(ResourcePrefabsContainer);

void ResourcePrefabsContainer::ResourceMap::Fields(FieldVisitor& f) {
    f("Type", Type);
    f("Size", Size, Range(1, 100));
    f("Template", Template);
    f("Price", Price, Range(0, 100000));
}

void ResourcePrefabsContainer::Fields(FieldVisitor& f) {
    f("_resources", _resources);
}

Template ResourcePrefabsContainer::GetPrefabByType(ResourceType type) {
    return Lookup(type).Template;
}

int ResourcePrefabsContainer::GetResSizeByType(ResourceType type) {
    return Lookup(type).Size;
}

int ResourcePrefabsContainer::GetResPriceByType(ResourceType type) {
    return Lookup(type).Price;
}

const ResourcePrefabsContainer::ResourceMap& ResourcePrefabsContainer::Lookup(ResourceType type) {
    // An empty map doubles as the sign that it has not been built yet.
    if (_dictionaryMap.empty()) {
        RecreateMap();
    }
    auto it = _dictionaryMap.find(type);
    if (it != _dictionaryMap.end()) {
        return it->second;
    }
    Log::Error("ResourcePrefabsContainer " + name() + ": no entry for " + ResourceTypeName(type));
    // Shared by all failed lookups, so the returned reference stays valid after the call.
    static const ResourceMap missing;
    return missing;
}

void ResourcePrefabsContainer::RecreateMap() {
    for (const ResourceMap& entry : _resources) {
        // The first entry of a kind wins, as a map that refuses duplicate keys keeps it.
        _dictionaryMap.emplace(entry.Type, entry);
    }
}

} // namespace meadow
