#pragma once

#include "engine/core/Behaviour.h"

#include <vector>

namespace meadow {

// A soft dark disc on the ground under a character or a loose object, standing in for a real
// shadow. Put it on the root whose origin is at the feet: the disc lies at that height.
class BlobShadow : public Behaviour {
public:
    float radius() const { return _radius; }
    void SetRadius(float r) { _radius = r; }
    float opacity() const { return _opacity; }
    void SetOpacity(float a) { _opacity = a; }

    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
    ~BlobShadow() override;

    static const std::vector<BlobShadow*>& Visible();

private:
    float _radius = 0.5f;
    float _opacity = 0.35f;
};

} // namespace meadow
