#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace meadow {

// Base of a scene component with one global instance, found on demand: the first access after the
// remembered instance is gone searches the loaded scenes once for an active T. While no T exists
// at all, the search answers at once without walking the scenes.
template <class T> class Singleton : public Behaviour {
public:
    // Null when no active T is loaded.
    static T* Instance() {
        if (!instance.IsValid()) {
            instance = Ref<T>(FindObjectOfType<T>());
        }
        return instance.get();
    }

protected:
    Singleton() = default;

    static inline Ref<T> instance;
};

} // namespace meadow
