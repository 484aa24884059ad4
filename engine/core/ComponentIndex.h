#pragma once

#include "engine/core/Component.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace meadow {

// The components that exist in a runtime, by dynamic type, so that a search for a type that no
// component is (or derives from) answers at once instead of walking the scenes. Every component
// added to an object is listed until it is freed, whichever scene holds it.
class ComponentIndex {
public:
    ComponentIndex();
    ~ComponentIndex();
    ComponentIndex(const ComponentIndex&) = delete;
    ComponentIndex& operator=(const ComponentIndex&) = delete;

    void Add(Component* component);
    void Remove(Component* component);

    // Whether some listed component is a T; derived classes and interfaces match. Costs a look at
    // the few component types known to match T, and, once per new component type, one cast.
    template <class T> bool AnyOf() const {
        for (const Entry* e : MatchingEntries<T>()) {
            if (!e->live.empty()) {
                return true;
            }
        }
        return false;
    }

    // Puts the listed components that are T into out (in no particular order) and returns their
    // number, or returns SIZE_MAX as soon as there are more than max.
    template <class T> size_t CollectOf(Component** out, size_t max) const {
        size_t n = 0;
        for (const Entry* e : MatchingEntries<T>()) {
            if (n + e->live.size() > max) {
                return SIZE_MAX;
            }
            for (Component* c : e->live) {
                out[n++] = c;
            }
        }
        return n;
    }

    size_t size() const { return _count; }

private:
    struct Entry {
        std::vector<Component*> live;
    };

    // The entries whose type is a T, from a cache per T that is rebuilt when a type is new.
    template <class T> const std::vector<const Entry*>& MatchingEntries() const {
        struct Matches {
            uint64_t generation = 0;
            std::vector<const Entry*> matching;
            std::vector<const Entry*> unknown; // no instance to test when last looked at
        };
        static Matches m;
        if (m.generation != _generation) {
            m = Matches{_generation, {}, {}};
            for (const auto& e : _entries) {
                (e->live.empty() ? m.unknown : m.matching).push_back(e.get());
            }
            std::erase_if(m.matching, [](const Entry* e) { return !dynamic_cast<T*>(e->live.front()); });
        }
        for (size_t i = 0; i < m.unknown.size();) {
            const Entry* e = m.unknown[i];
            if (e->live.empty()) {
                ++i;
                continue;
            }
            if (dynamic_cast<T*>(e->live.front())) {
                m.matching.push_back(e);
            }
            m.unknown[i] = m.unknown.back();
            m.unknown.pop_back();
        }
        return m.matching;
    }

    // A component finds its entry by number: its dynamic type cannot be read once it is being freed.
    std::unordered_map<std::type_index, uint32_t> _byType;
    std::vector<std::unique_ptr<Entry>> _entries;
    // Changes whenever a component type is seen for the first time, and differs between indexes.
    uint64_t _generation;
    size_t _count = 0;
};

} // namespace meadow
