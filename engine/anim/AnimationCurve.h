#pragma once

#include "engine/anim/Keyframe.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace meadow {

// Piecewise cubic Hermite curve over keyframes. Outside the key range the end values are held,
// so movers may read it slightly past 1 without the item jumping.
class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Keys as written in files: [t, v, in, out] each.
    static AnimationCurve FromList(const std::vector<std::array<float, 4>>& keys);
    // Named shapes files may use instead of keys: "linear01", "hill", "constant1", "easeInOut01".
    static std::optional<AnimationCurve> Preset(const std::string& name);
    static const std::vector<std::string>& PresetNames();

    static AnimationCurve Linear01();
    static AnimationCurve Hill();
    static AnimationCurve Constant(float value);
    static AnimationCurve EaseInOut01();

    // An empty curve evaluates to 0. A key whose tangent is infinite holds its value up to the
    // next key (stepped segment).
    float Evaluate(float t) const;

    void AddKey(const Keyframe& key);
    void AddKey(float time, float value) { AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
    const std::vector<Keyframe>& Keys() const { return _keys; }
    size_t Length() const { return _keys.size(); }
    bool Empty() const { return _keys.empty(); }

private:
    void Sort();

    std::vector<Keyframe> _keys;
};

} // namespace meadow
