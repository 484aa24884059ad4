#pragma once

#include "engine/anim/TweenState.h"

#include <vector>

namespace meadow {

class Transform;

// Shakes and punches of a node's local position, rotation (Euler offsets in degrees) or scale
// around the pose it had when the shake began, ending exactly on that pose. A shake visits
// vibrato x duration points (at least two) whose direction turns about half a turn per point,
// off by up to `randomness` degrees; a punch swings along its vector, back by `elasticity`.
class ShakeTween : public TweenState {
public:
    enum class Channel { Position, Rotation, Scale };
    enum class Mode { Shake, Punch };

    ShakeTween(Transform* transform, Channel channel, Mode mode, const Vector3& strength, int vibrato,
               float randomnessOrElasticity, bool fadeOut);

protected:
    void Startup() override;
    void Apply(float e, float passes) override;

private:
    void Write(const Vector3& offset);

    Transform* _transform;
    Channel _channel;
    Mode _mode;
    Vector3 _strength;
    int _vibrato;
    float _randomness; // elasticity for a punch
    bool _fadeOut;
    Vector3 _startPosition{0.0f};
    Quaternion _startRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 _startScale{1.0f};
    std::vector<Vector3> _points; // offsets; the pose itself before the first and after the last
};

} // namespace meadow
