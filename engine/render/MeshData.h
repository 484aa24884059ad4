#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <vector>

namespace meadow {

struct Vertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
};

// Triangle list on the CPU. Triangles wind so that cross(b - a, c - a) points out of the surface.
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    size_t triangleCount() const { return indices.size() / 3; }
    Bounds ComputeBounds() const;

    uint32_t AddVertex(const Vector3& position, const Vector3& normal, const Vector2& uv);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // Four corners in winding order, normal shared: two triangles.
    void AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& normal);
};

} // namespace meadow
