#include "engine/render/MeshDetail.h"
#include "engine/render/Primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace meadow {
namespace {

const char* const ROUND[] = {"Sphere", "Cylinder", "Cone", "Capsule"};

// The smallest distance from the y axis to the mesh's outline at mid-height of its side (unit
// shapes have radius 0.5 there): how far its outline lies inside the true circle.
float InnerRadius(const MeshData& mesh) {
    float inner = 1.f;
    for (size_t t = 0; t < mesh.triangleCount(); ++t) {
        const Vector3& a = mesh.vertices[mesh.indices[3 * t]].position;
        const Vector3& b = mesh.vertices[mesh.indices[3 * t + 1]].position;
        // An edge of the widest ring: both ends on the circle of radius 0.5.
        const float ra = glm::length(Vector2(a.x, a.z));
        const float rb = glm::length(Vector2(b.x, b.z));
        if (std::fabs(a.y - b.y) < 1e-5f && std::fabs(ra - 0.5f) < 1e-4f && std::fabs(rb - 0.5f) < 1e-4f) {
            const Vector3 mid = (a + b) * 0.5f;
            inner = std::min(inner, glm::length(Vector2(mid.x, mid.z)));
        }
    }
    return inner;
}

TEST(MeshDetail, SmallRoundShapesGetCoarserMeshesWithinHalfAPixelOfTheirOutline) {
    MeshDetail detail;
    for (const char* name : ROUND) {
        SCOPED_TRACE(name);
        const Mesh* full = Mesh::Find(name);
        EXPECT_EQ(detail.For(full, 400.f), full);
        EXPECT_EQ(detail.For(full, MeshDetail::MaxRadius(MeshDetail::LEVELS[0]) + 0.1f), full);
        size_t triangles = full->data().triangleCount();
        for (float pixels : {14.f, 6.f, 3.5f, 1.f}) {
            SCOPED_TRACE(pixels);
            const Mesh* chosen = detail.For(full, pixels);
            ASSERT_NE(chosen, nullptr);
            EXPECT_LE(chosen->data().triangleCount(), triangles) << "smaller never gets finer";
            triangles = chosen->data().triangleCount();
            // Its outline, at this size on screen, stays within half a pixel of the circle.
            const float inner = InnerRadius(chosen->data());
            ASSERT_LT(inner, 1.f) << "the outline was found";
            EXPECT_LE((0.5f - inner) / 0.5f * pixels, 0.5f);
            EXPECT_NEAR(chosen->bounds().max().y, full->bounds().max().y, 1e-4f);
            EXPECT_NEAR(chosen->bounds().min().y, full->bounds().min().y, 1e-4f);
        }
        EXPECT_LE(triangles * 2, full->data().triangleCount()) << "a dot a few pixels wide is cheap";
    }
}

// The coarse levels are closed, outward-facing solids like the shapes they stand for.
TEST(MeshDetail, CoarseLevelsWindOutwardWithUnitNormals) {
    MeshDetail detail;
    for (const char* name : ROUND) {
        for (float pixels : {10.f, 5.f, 1.f}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(pixels));
            const MeshData& mesh = detail.For(Mesh::Find(name), pixels)->data();
            const Vector3 center = mesh.ComputeBounds().center;
            for (size_t t = 0; t < mesh.triangleCount(); ++t) {
                const Vertex& a = mesh.vertices[mesh.indices[3 * t]];
                const Vertex& b = mesh.vertices[mesh.indices[3 * t + 1]];
                const Vertex& c = mesh.vertices[mesh.indices[3 * t + 2]];
                const Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
                ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << t;
                ASSERT_GT(glm::dot(face, (a.position + b.position + c.position) / 3.f - center), 0.f)
                    << "triangle " << t << " faces inward";
                for (const Vertex* v : {&a, &b, &c}) {
                    ASSERT_NEAR(glm::length(v->normal), 1.f, 1e-4f);
                    ASSERT_GT(glm::dot(glm::normalize(face), v->normal), 0.1f) << "triangle " << t;
                }
            }
        }
    }
}

TEST(MeshDetail, OtherMeshesAndReplacedPrimitivesAreDrawnAsTheyAre) {
    MeshDetail detail;
    const Mesh* box = Mesh::Find("Box");
    EXPECT_EQ(detail.For(box, 1.f), box);
    const Mesh* custom = Mesh::Register("MeshDetailTestBall", Primitives::Sphere());
    EXPECT_EQ(detail.For(custom, 1.f), custom);
    EXPECT_EQ(detail.For(nullptr, 1.f), nullptr);

    // A shape registered under a primitive's name is no longer the sphere the levels copy.
    Mesh* sphere = Mesh::Find("Sphere");
    ASSERT_NE(detail.For(sphere, 1.f), sphere);
    Mesh::Register("Sphere", Primitives::Capsule());
    EXPECT_EQ(detail.For(sphere, 1.f), sphere);
    Mesh::Register("Sphere", Primitives::Sphere());
}

} // namespace
} // namespace meadow
