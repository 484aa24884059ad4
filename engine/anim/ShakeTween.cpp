/*
 * Moves one channel of a transform through a list of offsets around its starting pose. Startup
 * records the pose and builds the offsets once, so later passes replay the same path; Apply finds
 * the segment for the eased fraction and Write adds the offset to the recorded pose, so errors do
 * not build up from frame to frame.
 */
#include "engine/anim/ShakeTween.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace meadow {

ShakeTween::ShakeTween(Transform* transform, Channel channel, Mode mode, const Vector3& strength, int vibrato,
                       float randomnessOrElasticity, bool fadeOut)
    : _transform(transform), _channel(channel), _mode(mode), _strength(strength), _vibrato(vibrato),
      _randomness(randomnessOrElasticity), _fadeOut(fadeOut) {
    // Shakes read best with an even pace; SetEase still changes it.
    ease = Ease::Linear;
}

void ShakeTween::Startup() {
    _startPosition = _transform->localPosition();
    _startRotation = _transform->localRotation();
    _startScale = _transform->localScale();

    // A vibrato of 10 over 0.5 s gives 5 points; over 0.1 s it gives 1, raised to 2.
    const int n = std::max(2, static_cast<int>(static_cast<float>(_vibrato) * duration));
    _points.clear();
    _points.reserve(static_cast<size_t>(n));
    if (_mode == Mode::Punch) {
        for (int i = 0; i < n; ++i) {
            const float fade = 1.0f - static_cast<float>(i) / static_cast<float>(n);
            // Even points go along the vector and odd ones against it, all shrinking. With
            // strength 1, elasticity 0.5 and 4 points the offsets are 1, -0.375, 0.5, -0.125.
            _points.push_back(_strength * fade * (i % 2 == 0 ? 1.0f : -_randomness));
        }
        return;
    }
    const float spread = std::clamp(_randomness, 0.0f, 180.0f);
    Vector3 angle{Random::Range(-spread, spread), Random::Range(-spread, spread), Random::Range(-spread, spread)};
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            // Adding 180 degrees flips the sign of each cosine, so neighbouring points lie on
            // opposite sides of the pose; the random part keeps them from lining up.
            angle += Vector3(180.0f) + Vector3(Random::Range(-spread, spread), Random::Range(-spread, spread),
                                               Random::Range(-spread, spread));
        }
        const float fade = _fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(n) : 1.0f;
        const Vector3 rad = angle * Mathf::Deg2Rad;
        _points.push_back(_strength * fade * Vector3(std::cos(rad.x), std::cos(rad.y), std::cos(rad.z)));
    }
}

void ShakeTween::Apply(float e, float /*passes*/) {
    // Segments: pose -> p0 -> p1 ... -> p(n-1) -> pose, each of equal length.
    const size_t n = _points.size();
    // n points make n + 1 segments. With 4 points and e = 0.5, x is 2.5: halfway from the second
    // point to the third. The clamp holds eases that leave 0..1 at the pose.
    const float x = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(n + 1);
    // At e = 1, x equals n + 1; the cap keeps the last segment with f = 1, which lands on a zero
    // offset.
    const size_t seg = std::min(static_cast<size_t>(x), n);
    const float f = x - static_cast<float>(seg);
    const Vector3 from = seg == 0 ? Vector3(0.0f) : _points[seg - 1];
    const Vector3 to = seg >= n ? Vector3(0.0f) : _points[seg];
    Write(from + (to - from) * f);
}

void ShakeTween::Write(const Vector3& offset) {
    switch (_channel) {
    case Channel::Position:
        _transform->SetLocalPosition(_startPosition + offset);
        break;
    case Channel::Rotation:
        _transform->SetLocalRotation(_startRotation * Euler(offset));
        break;
    case Channel::Scale:
        _transform->SetLocalScale(_startScale + offset);
        break;
    }
}

} // namespace meadow
