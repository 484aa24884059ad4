#pragma once

#include "engine/anim/TweenState.h"

#include <functional>
#include <type_traits>
#include <utility>

namespace meadow {

// Tween of a value read and written through a getter and a setter: floats, 2-, 3- and
// 4-component vectors (colours). Every transform kind but rotation and shakes is one of these.
template <class T> class ValueTween : public TweenState {
public:
    ValueTween(std::function<T()> getter, std::function<void(const T&)> setter, const T& endValue)
        : _getter(std::move(getter)), _setter(std::move(setter)), _endArg(endValue) {}

    bool FromCurrent() override {
        if (!CheckTarget()) {
            return true;
        }
        const T current = _getter();
        _start = relative ? current + _endArg : _endArg;
        _end = current;
        _valuesReady = true;
        _setter(_start);
        return true;
    }
    bool FromValue(float v) override {
        if constexpr (std::is_same_v<T, float>) {
            return StartAt(v);
        } else {
            // A single number starts every component of a vector there (uniform scale from 0).
            return StartAt(T(v));
        }
    }
    bool FromValue(const Vector2& v) override {
        if constexpr (std::is_same_v<T, Vector2>) {
            return StartAt(v);
        }
        return false;
    }
    bool FromValue(const Vector3& v) override {
        if constexpr (std::is_same_v<T, Vector3>) {
            return StartAt(v);
        }
        return false;
    }
    bool FromValue(const Vector4& v) override {
        if constexpr (std::is_same_v<T, Vector4>) {
            return StartAt(v);
        }
        return false;
    }

protected:
    void Startup() override {
        _start = _getter();
        _end = relative ? _start + _endArg : _endArg;
    }
    void Apply(float e, float passes) override { _setter(_start + (_end - _start) * (e + passes)); }

private:
    bool StartAt(const T& v) {
        if (!CheckTarget()) {
            return true;
        }
        _end = relative ? _getter() + _endArg : _endArg;
        _start = v;
        _valuesReady = true;
        _setter(_start);
        return true;
    }

    std::function<T()> _getter;
    std::function<void(const T&)> _setter;
    T _endArg;
    T _start{};
    T _end{};
};

} // namespace meadow
