/*
 * Checks how several placed meshes are merged into one plant mesh and what its texture coordinates
 * then carry. PackUv stores a tint and a height in one uv pair, with the height in uv.y; HasTint
 * and UnpackTint read the tint back. Merge takes parts made of a mesh, a matrix and a tint, and
 * the tests walk its output vertex by vertex and triangle by triangle. Place and FaceNormal supply
 * the matrices and the geometric normals for this.
 */
#include "engine/render/CropMesh.h"
#include "engine/render/Primitives.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <vector>

namespace meadow {
namespace {

// The rightmost matrix acts first: the part is scaled along its own axes, then rolled about z,
// then moved. Another order would shear or displace a leaning leaf.
Matrix4 Place(Vector3 position, Vector3 scale, float rollDegrees = 0.f) {
    return glm::translate(Matrix4(1.f), position) *
           glm::rotate(Matrix4(1.f), glm::radians(rollDegrees), Vector3(0.f, 0.f, 1.f)) *
           glm::scale(Matrix4(1.f), scale);
}

Vector3 FaceNormal(const MeshData& mesh, size_t triangle) {
    const Vector3& a = mesh.vertices[mesh.indices[triangle * 3]].position;
    const Vector3& b = mesh.vertices[mesh.indices[triangle * 3 + 1]].position;
    const Vector3& c = mesh.vertices[mesh.indices[triangle * 3 + 2]].position;
    return glm::normalize(glm::cross(b - a, c - a));
}

TEST(CropMesh, TintsSurviveThePackingToEightBitsAndStandApartFromPrimitiveUvs) {
    const Color tints[] = {{1.f, 1.f, 1.f, 1.f},
                           {0.f, 0.f, 0.f, 1.f},
                           {0.9f, 0.96f, 0.85f, 0.5f},
                           {1.f, 0.f, 1.f, 1.f},
                           {2.f, -1.f, 0.5f, 1.f}};
    for (const Color& tint : tints) {
        Vector2 uv = CropMesh::PackUv(tint, 0.25f);
        ASSERT_TRUE(CropMesh::HasTint(uv));
        EXPECT_FLOAT_EQ(uv.y, 0.25f);
        Color back = CropMesh::UnpackTint(uv);
        for (int c = 0; c < 3; ++c) {
            // Rounding to 255 steps is off by half a step at most: 0.9 * 255 = 229.5 is such a
            // worst case. The extra 0.001 leaves room for float error.
            EXPECT_NEAR(back[c], glm::clamp(tint[c], 0.f, 1.f), 0.501f / 255.f) << c;
        }
    }
    for (const Vertex& v : Primitives::Box().vertices) {
        EXPECT_FALSE(CropMesh::HasTint(v.uv));
    }
    EXPECT_EQ(CropMesh::UnpackTint({0.5f, 0.5f}), Color(1.f));
    EXPECT_FLOAT_EQ(CropMesh::PackUv(Colors::white, 3.f).y, 1.f);
}

TEST(CropMesh, PartsArePlacedTintedAndShadedAlongTheirOwnHeight) {
    const MeshData box = Primitives::Box();
    const Color green{0.2f, 0.8f, 0.4f, 1.f};
    const Color yellow{1.f, 0.9f, 0.f, 1.f};
    // A stalk standing on the origin and a leaf up in the air, leaning.
    const MeshData plant = CropMesh::Merge({{&box, Place({0.f, 0.5f, 0.f}, {0.1f, 1.f, 0.1f}), green},
                                            {&box, Place({0.2f, 0.6f, 0.f}, {0.3f, 0.04f, 0.1f}, 30.f), yellow}});

    // The stalk's bottom lies in the soil and is left out, with its four vertices; the leaf keeps
    // all six faces.
    EXPECT_EQ(plant.triangleCount(), 22u);
    // A box has 12 triangles and 24 vertices, so the stalk gives 10 and 20, the leaf 12 and 24.
    EXPECT_EQ(plant.vertices.size(), 44u);
    Bounds bounds = plant.ComputeBounds();
    EXPECT_NEAR(bounds.min().y, 0.f, 1e-5f);
    EXPECT_NEAR(bounds.max().y, 1.f, 1e-5f);

    int stalk = 0;
    int leaf = 0;
    for (const Vertex& v : plant.vertices) {
        Color tint = CropMesh::UnpackTint(v.uv);
        EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
        if (glm::distance(Vector3(tint), Vector3(green)) < 0.01f) {
            ++stalk;
            EXPECT_NEAR(v.uv.y, v.position.y, 1e-4f) << "the stalk is one unit tall from the ground";
        } else {
            ASSERT_LT(glm::distance(Vector3(tint), Vector3(yellow)), 0.01f);
            ++leaf;
            // Height runs along the part's own y axis before placing, so box corners give exactly
            // 0 or 1 despite the roll and the lift to y = 0.6.
            EXPECT_TRUE(v.uv.y == 0.f || v.uv.y == 1.f) << "a leaf's height is across its thickness";
        }
    }
    EXPECT_EQ(stalk, 20);
    EXPECT_EQ(leaf, 24);
    // Every face winds outward, matching its normals.
    for (size_t t = 0; t < plant.triangleCount(); ++t) {
        const Vector3 n = plant.vertices[plant.indices[t * 3]].normal;
        EXPECT_GT(glm::dot(FaceNormal(plant, t), n), 0.99f) << t;
    }
}

TEST(CropMesh, MirroredPartsStillWindOutwardAndMissingMeshesAreSkipped) {
    const MeshData box = Primitives::Box();
    // A scale of -1 on x turns the winding around, so the merge has to reverse these triangles for
    // FaceNormal to agree with the stored normals.
    const MeshData plant = CropMesh::Merge(
        {{nullptr, Matrix4(1.f), Colors::white}, {&box, Place({0.f, 2.f, 0.f}, {-1.f, 1.f, 1.f}), Colors::white}});
    ASSERT_EQ(plant.triangleCount(), 10u) << "the only part's bottom is its plant's lowest face";
    for (size_t t = 0; t < plant.triangleCount(); ++t) {
        const Vector3 n = plant.vertices[plant.indices[t * 3]].normal;
        EXPECT_GT(glm::dot(FaceNormal(plant, t), n), 0.99f) << t;
        // Winding and normals could agree while both point inward. Any point on a face lies half a
        // unit from the centre along its normal, so the dot product must be positive.
        const Vector3 centre =
            (plant.vertices[plant.indices[t * 3]].position + plant.vertices[plant.indices[t * 3 + 2]].position) * 0.5f;
        EXPECT_GT(glm::dot(centre - Vector3(0.f, 2.f, 0.f), n), 0.f) << "outward from the box " << t;
    }
    EXPECT_TRUE(CropMesh::Merge({}).vertices.empty());
}

} // namespace
} // namespace meadow
