/*
 * Builds indexed triangle lists: vertices are appended first, and the indices returned for them
 * are then joined into triangles, while the bounds are computed afresh from the positions on each
 * call.
 */
#include "engine/render/MeshData.h"

namespace meadow {

Bounds MeshData::ComputeBounds() const {
    if (vertices.empty()) {
        return Bounds{};
    }
    Vector3 lo = vertices[0].position;
    Vector3 hi = lo;
    for (const Vertex& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return Bounds::FromMinMax(lo, hi);
}

uint32_t MeshData::AddVertex(const Vector3& position, const Vector3& normal, const Vector2& uv) {
    vertices.push_back({position, normal, uv});
    return static_cast<uint32_t>(vertices.size() - 1);
}

void MeshData::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

// Adds four vertices of its own, so neighbouring quads can keep different normals along a shared
// edge. The split runs along the a-c diagonal: abc, then acd.
void MeshData::AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& normal) {
    uint32_t ia = AddVertex(a, normal, {0.f, 0.f});
    uint32_t ib = AddVertex(b, normal, {1.f, 0.f});
    uint32_t ic = AddVertex(c, normal, {1.f, 1.f});
    uint32_t id = AddVertex(d, normal, {0.f, 1.f});
    AddTriangle(ia, ib, ic);
    AddTriangle(ia, ic, id);
}

} // namespace meadow
