/*
 * Stores keys in time order and blends between the two that surround the requested time. Every way
 * of building a curve ends in a sorted key list, and Evaluate relies on that order to find its
 * segment. The presets are ordinary curves of two or three keys whose tangents give the shape, so
 * they take the same path as curves read from files.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace meadow {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : _keys(keys) {
    Sort();
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    Sort();
}

// The rows may come in any order, as the constructor sorts them.
AnimationCurve AnimationCurve::FromList(const std::vector<std::array<float, 4>>& keys) {
    std::vector<Keyframe> out;
    out.reserve(keys.size());
    for (const auto& k : keys) {
        out.push_back(Keyframe{k[0], k[1], k[2], k[3]});
    }
    return AnimationCurve(std::move(out));
}

// With both slopes at 1 the cubic terms cancel and the result is t itself.
AnimationCurve AnimationCurve::Linear01() {
    return AnimationCurve{{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
}

AnimationCurve AnimationCurve::Hill() {
    // Slopes of 4 make each half an exact piece of the parabola 4t(1 - t).
    return AnimationCurve{{0.0f, 0.0f, 4.0f, 4.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, -4.0f, -4.0f}};
}

AnimationCurve AnimationCurve::Constant(float value) {
    return AnimationCurve{{0.0f, value, 0.0f, 0.0f}, {1.0f, value, 0.0f, 0.0f}};
}

// Flat tangents at both ends give 3t² - 2t³, for example 0.15625 at t = 0.25.
AnimationCurve AnimationCurve::EaseInOut01() {
    return AnimationCurve{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
}

// These names must match the comparisons in Preset, as nothing ties the two together.
const std::vector<std::string>& AnimationCurve::PresetNames() {
    static const std::vector<std::string> names{"linear01", "hill", "constant1", "easeInOut01"};
    return names;
}

std::optional<AnimationCurve> AnimationCurve::Preset(const std::string& name) {
    if (name == "linear01") {
        return Linear01();
    }
    if (name == "hill") {
        return Hill();
    }
    if (name == "constant1") {
        return Constant(1.0f);
    }
    if (name == "easeInOut01") {
        return EaseInOut01();
    }
    return std::nullopt;
}

// A key at a time already present goes after the existing ones, the same order Sort keeps.
void AnimationCurve::AddKey(const Keyframe& key) {
    auto at =
        std::upper_bound(_keys.begin(), _keys.end(), key.time, [](float t, const Keyframe& k) { return t < k.time; });
    _keys.insert(at, key);
}

void AnimationCurve::Sort() {
    std::stable_sort(_keys.begin(), _keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float t) const {
    const size_t n = _keys.size();
    if (n == 0) {
        return 0.0f;
    }
    if (!(t > _keys.front().time)) {
        // Also catches NaN, which would otherwise fall through every comparison.
        return _keys.front().value;
    }
    // Past this check t lies strictly between the first and last key times, so there are at least
    // two keys and the search below ends on a valid index.
    if (t >= _keys.back().time) {
        return _keys.back().value;
    }
    // Curves hold a handful of keys; a linear scan beats a binary search there.
    size_t i = 1;
    if (n <= 8) {
        while (_keys[i].time < t) {
            ++i;
        }
    } else {
        i = static_cast<size_t>(
            std::upper_bound(_keys.begin(), _keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; }) -
            _keys.begin());
    }
    const Keyframe& a = _keys[i - 1];
    const Keyframe& b = _keys[i];
    const float dt = b.time - a.time;
    // An infinite tangent would turn the sum below into infinity or NaN.
    if (dt <= 0.0f || !std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) {
        return a.value;
    }
    const float s = (t - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time, so dt scales them to the segment. In Hill at t = 0.25,
    // dt and s are both 0.5, and 0.125 * 0.5 * 4 + 0.5 * 1 gives 0.75.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

} // namespace meadow
