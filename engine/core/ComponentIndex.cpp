/*
 * Keeps one list of live components per dynamic type, with each component storing its own list
 * number and slot so that removal needs no search. Entries stay for the life of the index even
 * when empty, which keeps the numbers and the cached entry pointers valid.
 */
#include "engine/core/ComponentIndex.h"

namespace meadow {

namespace {
// Shared by all indexes because the caches in MatchingEntries are static: equal numbers would let
// one index read another's entries. Zero is left to mean a cache not yet filled.
uint64_t g_nextGeneration = 1;
}

ComponentIndex::ComponentIndex() : _generation(g_nextGeneration++) {}

ComponentIndex::~ComponentIndex() {
    // Components that outlive the index must not call Remove on it from their destructors.
    for (auto& entry : _entries) {
        for (Component* c : entry->live) {
            c->_index = nullptr;
        }
    }
}

void ComponentIndex::Add(Component* component) {
    if (component->_index) {
        return;
    }
    auto [it, added] = _byType.try_emplace(std::type_index(typeid(*component)), static_cast<uint32_t>(_entries.size()));
    if (added) {
        _entries.push_back(std::make_unique<Entry>());
        _generation = g_nextGeneration++;
    }
    auto& live = _entries[it->second]->live;
    component->_index = this;
    component->_indexEntry = it->second;
    component->_indexSlot = live.size();
    live.push_back(component);
    ++_count;
}

void ComponentIndex::Remove(Component* component) {
    if (component->_index != this) {
        return;
    }
    auto& live = _entries[component->_indexEntry]->live;
    size_t slot = component->_indexSlot;
    // The last component fills the gap: removing B from A, B, C leaves A, C, with C's slot now 1.
    live[slot] = live.back();
    live[slot]->_indexSlot = slot;
    live.pop_back();
    component->_index = nullptr;
    --_count;
}

} // namespace meadow
