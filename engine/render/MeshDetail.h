#pragma once

#include "engine/render/Mesh.h"

#include <array>
#include <memory>
#include <vector>

namespace meadow {

// Coarser versions of the round primitives (Sphere, Cylinder, Cone, Capsule) for instances that
// are small on screen. A level with n sides around is used while a circle drawn with n sides stays
// within half a pixel of the true circle, so the picture keeps its look (no straight edges show)
// while the rasteriser sets up far fewer tiny triangles (a flower 10 pixels across needs no 224).
class MeshDetail {
public:
    // The sides around of the coarser levels, finest first.
    static constexpr std::array<int, 3> LEVELS = {12, 8, 6};
    // How far, in pixels, a coarser outline may lie inside the true one.
    static constexpr float TOLERANCE = 0.5f;

    // The largest on-screen radius, in pixels, at which a circle drawn with `sides` sides stays
    // within TOLERANCE of the true one.
    static float MaxRadius(int sides);

    // The mesh to draw for `mesh` when its bounding sphere spans radiusPixels on screen: a coarser
    // level of an unchanged round primitive, else the mesh itself.
    const Mesh* For(const Mesh* mesh, float radiusPixels);

private:
    struct Shape {
        const Mesh* full = nullptr;
        uint32_t version = 0; // of the primitive when its levels were built
        std::vector<std::unique_ptr<Mesh>> levels;
    };
    void Build();

    std::vector<Shape> _shapes;
};

} // namespace meadow
