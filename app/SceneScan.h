#pragma once

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

#include <vector>

namespace meadow::app {

// The active objects of a type, searched for again at most once every period of play. A search
// by a common type walks the scene, and the bot asks every frame for things that appear only at
// load or with a construction: a few seconds' delay in noticing them costs nothing.
template <class T> class SceneScan {
public:
    explicit SceneScan(float period = 2.f) : _period(period) {}

    const std::vector<T*>& Get() {
        const float now = Time::unscaledTime();
        if (now >= _next || now < _next - _period) {
            _next = now + _period;
            _found.clear();
            for (T* found : FindObjectsOfType<T>()) {
                _found.emplace_back(found);
            }
        }
        _alive.clear();
        for (const Ref<T>& ref : _found) {
            if (T* alive = ref.get()) {
                _alive.push_back(alive);
            }
        }
        return _alive;
    }

private:
    float _period;
    float _next = 0.f;
    std::vector<Ref<T>> _found;
    std::vector<T*> _alive;
};

} // namespace meadow::app
