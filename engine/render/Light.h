#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

#include <vector>

namespace meadow {

struct SceneLighting;

// The sun of a scene: a directional light shining along its Transform's forward axis. The
// renderer takes the first enabled one; without any, its own default sun stays.
class Light : public Behaviour {
public:
    const Color& color() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    float intensity() const { return _intensity; }
    void SetIntensity(float i) { _intensity = i; }

    // Sun direction and colour into the lighting the renderer draws with.
    void ApplyTo(SceneLighting& lighting) const;

    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
    ~Light() override;

    // The first enabled light, or null.
    static Light* sun();

private:
    Color _color{1.f, 0.95f, 0.85f, 1.f};
    float _intensity = 0.52f;
};

} // namespace meadow
