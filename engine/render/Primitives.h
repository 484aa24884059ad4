#pragma once

#include "engine/render/MeshData.h"

#include <string>

namespace meadow {

// The primitive shapes every visible thing is composed of. Sizes follow the common engine
// defaults so that scene authors can think in them: a unit box, a sphere of diameter 1, a
// cylinder and a capsule of diameter 1 and height 2, a cone of diameter 1 and height 1
// (apex up), a 10 x 10 ground plane facing +Y and a unit quad facing -Z. All are centred on
// their origin except the plane, which lies at y = 0. Low polygon counts keep the look simple
// and the software rasteriser fast.
class Primitives {
public:
    static constexpr int SEGMENTS = 16;

    static MeshData Box();
    // The unit box without its top face: a ground layer drawn from above with its top in pieces.
    static MeshData OpenBox();
    static MeshData Cylinder(int segments = SEGMENTS);
    static MeshData Sphere(int segments = SEGMENTS, int rings = 8);
    static MeshData Capsule(int segments = SEGMENTS, int capRings = 4);
    static MeshData Cone(int segments = SEGMENTS);
    static MeshData Plane();
    static MeshData Quad();

    // "Box" for "box" or "Cube", and so on (case-insensitive); empty for an unknown name.
    static std::string CanonicalName(const std::string& name);
    // Builds a primitive by name (any spelling CanonicalName knows); false for an unknown name.
    static bool Build(const std::string& name, MeshData& out);
};

} // namespace meadow
