#pragma once

#include "engine/core/Runtime.h"

namespace meadow {

namespace detail {
template <class T> struct RuntimeLocalHolder final : ISystem { T value; };
} // namespace detail

// State that belongs to the current runtime rather than to the process: one T per runtime, made on
// first use and destroyed with the runtime's systems, after its scenes. A new runtime starts
// without it. Null when no runtime is current.
template <class T> T* RuntimeLocal() {
    Runtime* rt = Runtime::Current();
    return rt ? &rt->GetOrAddSystem<detail::RuntimeLocalHolder<T>>()->value : nullptr;
}

// The current runtime's T if it has made one, without making it.
template <class T> T* RuntimeLocalIfAny() {
    Runtime* rt = Runtime::Current();
    auto* holder = rt ? rt->GetSystem<detail::RuntimeLocalHolder<T>>() : nullptr;
    return holder ? &holder->value : nullptr;
}

} // namespace meadow
