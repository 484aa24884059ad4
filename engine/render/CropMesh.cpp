/*
 * Bakes the parts of a plant into one mesh, with the tint and height of each vertex packed into
 * its uv. Merge first finds the plant's lowest point, then transforms the parts and drops buried
 * triangles, and last packs away the vertices left without a triangle.
 */
#include "engine/render/CropMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace meadow {

namespace {

int Channel(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

} // namespace

// The tint's three 8-bit channels as one integer below 2^24, stored as -(1 + n): every such value
// is exact in a float, and a negative u sets it apart from a primitive's uv in [0, 1].
Vector2 CropMesh::PackUv(const Color& tint, float heightAlongPart) {
    // Red (1, 0, 0) gives n = 16711680 and a u of -16711681. White gives -16777216, which is
    // -2^24, the last value of an unbroken run of exact integers. Black gives -1, still negative,
    // so HasTint holds for it too.
    const int n = (Channel(tint.r) << 16) | (Channel(tint.g) << 8) | Channel(tint.b);
    return {-1.f - static_cast<float>(n), std::clamp(heightAlongPart, 0.f, 1.f)};
}

Color CropMesh::UnpackTint(const Vector2& uv) {
    if (!HasTint(uv)) {
        return {1.f, 1.f, 1.f, 1.f};
    }
    const int n = static_cast<int>(-uv.x - 1.f);
    return {static_cast<float>((n >> 16) & 0xFF) / 255.f, static_cast<float>((n >> 8) & 0xFF) / 255.f,
            static_cast<float>(n & 0xFF) / 255.f, 1.f};
}

MeshData CropMesh::Merge(const std::vector<Part>& parts) {
    // Taken over all parts in plant space before any triangle is judged, since a later part may
    // reach lower than an earlier one.
    float lowest = std::numeric_limits<float>::max();
    for (const Part& part : parts) {
        if (!part.mesh) {
            continue;
        }
        for (const Vertex& v : part.mesh->vertices) {
            lowest = std::min(lowest, (part.transform * Vector4(v.position, 1.f)).y);
        }
    }
    MeshData out;
    for (const Part& part : parts) {
        if (!part.mesh || part.mesh->vertices.empty()) {
            continue;
        }
        const MeshData& mesh = *part.mesh;
        const Bounds bounds = mesh.ComputeBounds();
        const float minY = bounds.min().y;
        // The floor keeps a flat part from dividing by zero; its vertices all get height 0.
        const float span = std::max(bounds.max().y - minY, 1e-4f);
        const Matrix4& m = part.transform;
        // Normals by the cofactor matrix, exact under non-uniform scale (as the shaders do).
        const Vector3 x(m[0]), y(m[1]), z(m[2]);
        // A negative determinant turns the part inside out. The cofactor normals then point
        // inwards and are negated, and the triangles below swap two corners to keep their winding
        // in step.
        const bool mirrored = glm::dot(x, glm::cross(y, z)) < 0.f;
        const uint32_t base = static_cast<uint32_t>(out.vertices.size());
        for (const Vertex& v : mesh.vertices) {
            Vector3 n = glm::cross(y, z) * v.normal.x + glm::cross(z, x) * v.normal.y + glm::cross(x, y) * v.normal.z;
            n = glm::normalize(mirrored ? -n : n);
            out.AddVertex(Vector3(m * Vector4(v.position, 1.f)), n, PackUv(part.tint, (v.position.y - minY) / span));
        }
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            uint32_t a = base + mesh.indices[i], b = base + mesh.indices[i + 1], c = base + mesh.indices[i + 2];
            if (mirrored) {
                std::swap(b, c);
            }
            const Vector3& pa = out.vertices[a].position;
            const Vector3& pb = out.vertices[b].position;
            const Vector3& pc = out.vertices[c].position;
            const Vector3 face = glm::cross(pb - pa, pc - pa);
            const float top = std::max({pa.y, pb.y, pc.y});
            // face.y over the length is the cosine to straight up, so this picks faces within 60
            // degrees of straight down. The highest corner must be in the buried band, so a
            // triangle reaching out of the soil stays. A degenerate triangle has length 0, fails
            // the strict comparison and is kept.
            if (face.y < -0.5f * glm::length(face) && top <= lowest + BURIED_HEIGHT) {
                continue;
            }
            out.AddTriangle(a, b, c);
        }
    }
    // Vertices only the left-out triangles used are dropped.
    std::vector<uint32_t> remap(out.vertices.size(), UINT32_MAX);
    MeshData packed;
    // A vertex is copied when an index first reaches it, so indices 5, 2, 5 become 0, 1, 0.
    for (uint32_t& index : out.indices) {
        if (remap[index] == UINT32_MAX) {
            remap[index] = static_cast<uint32_t>(packed.vertices.size());
            packed.vertices.push_back(out.vertices[index]);
        }
        index = remap[index];
    }
    packed.indices = std::move(out.indices);
    return packed;
}

} // namespace meadow
