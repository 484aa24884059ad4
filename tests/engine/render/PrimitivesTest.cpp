/*
 * Checks the geometry of the built-in meshes and the registry that shares them. The SHAPES table
 * drives two parameterised suites: PrimitiveShape builds the mesh named by its row before each
 * test, and ClosedShape inherits that set-up but runs only on the rows marked as closed. The
 * remaining tests limit triangle counts and check that lookups and repeated registration give back
 * the same Mesh object.
 */
#include "engine/render/Primitives.h"
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace meadow {
namespace {

struct Shape {
    const char* name;
    // True for solids without open edges; such rows also run in the ClosedShape suite.
    bool closed;
    Vector3 min;
    Vector3 max;
};

// A new row enrols its shape in the suites below. The name must be known to Primitives::Build, and
// the corners are the exact extent of the mesh.
const Shape SHAPES[] = {
    {"Box", true, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {"Cylinder", true, {-0.5f, -1.f, -0.5f}, {0.5f, 1.f, 0.5f}},
    {"Sphere", true, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {"Capsule", true, {-0.5f, -1.f, -0.5f}, {0.5f, 1.f, 0.5f}},
    {"Cone", true, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {"Plane", false, {-5.f, 0.f, -5.f}, {5.f, 0.f, 5.f}},
    {"Quad", false, {-0.5f, -0.5f, 0.f}, {0.5f, 0.5f, 0.f}},
};

using Key3 = std::tuple<long, long, long>;
// Rounds to a grid of 1/10000, so that corners computed in different ways still get equal keys:
// 0.5 and 0.500001 both become 5000.
Key3 Quantize(const Vector3& p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

class PrimitiveShape : public ::testing::TestWithParam<Shape> {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a mesh
    // that was not built.
    void SetUp() override { ASSERT_TRUE(Primitives::Build(GetParam().name, mesh)); }
    MeshData mesh;
};

TEST_P(PrimitiveShape, IndicesFormTrianglesWithinTheVertexList) {
    ASSERT_FALSE(mesh.vertices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    ASSERT_GE(mesh.triangleCount(), 2u);
    for (uint32_t i : mesh.indices) {
        // The other tests index the vertex list without a check, so an index past its end would
        // make them read out of bounds.
        ASSERT_LT(i, mesh.vertices.size());
    }
}

TEST_P(PrimitiveShape, HasTheDocumentedSize) {
    Bounds b = mesh.ComputeBounds();
    for (int axis = 0; axis < 3; ++axis) {
        // Round shapes need vertices right on the axes to pass: a ring of six corners starting on
        // x reaches only 0.433 on z, not 0.5.
        EXPECT_NEAR(b.min()[axis], GetParam().min[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(b.max()[axis], GetParam().max[axis], 1e-4f) << "axis " << axis;
    }
}

TEST_P(PrimitiveShape, NormalsAreUnitAndAgreeWithTheWinding) {
    for (const Vertex& v : mesh.vertices) {
        ASSERT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
    }
    for (size_t t = 0; t < mesh.triangleCount(); ++t) {
        const Vertex& a = mesh.vertices[mesh.indices[3 * t]];
        const Vertex& b = mesh.vertices[mesh.indices[3 * t + 1]];
        const Vertex& c = mesh.vertices[mesh.indices[3 * t + 2]];
        Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
        // This has to come before normalising, since a triangle without area would divide by zero
        // and yield NaN.
        ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << t;
        face = glm::normalize(face);
        for (const Vertex* v : {&a, &b, &c}) {
            // The limit is loose, about 84 degrees, because smooth normals on round shapes lean
            // away from the flat triangle.
            ASSERT_GT(glm::dot(face, v->normal), 0.1f) << "triangle " << t << " winds against its normals";
        }
    }
}

// The generator puts the shape's name into the test name; GoogleTest needs these to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Primitives, PrimitiveShape, ::testing::ValuesIn(SHAPES),
                         [](const auto& info) { return std::string(info.param.name); });

// The solids; the plane and the quad are single-sided.
class ClosedShape : public PrimitiveShape {};

TEST_P(ClosedShape, FacesOutwardAndHasNoHoles) {
    Vector3 center = mesh.ComputeBounds().center;
    for (const Vertex& v : mesh.vertices) {
        // Works because these solids are convex: seen from the centre, the outside lies along each
        // normal.
        ASSERT_GT(glm::dot(v.normal, v.position - center), 0.f);
    }
    // Welded by position, every directed edge must meet exactly one edge running the other way.
    std::map<Key3, int> weld;
    // The emplace call leaves an existing key alone, so a position keeps the number it first got:
    // 0, 1, 2 and so on. Without welding, a box with separate vertices per face would seem open
    // along its edges.
    auto id = [&](uint32_t i) { return weld.emplace(Quantize(mesh.vertices[i].position), weld.size()).first->second; };
    std::map<std::pair<int, int>, int> edges;
    for (size_t t = 0; t < mesh.triangleCount(); ++t) {
        int v[3] = {id(mesh.indices[3 * t]), id(mesh.indices[3 * t + 1]), id(mesh.indices[3 * t + 2])};
        for (int k = 0; k < 3; ++k) {
            // Triangle 0, 1, 2 counts the edges 0-1, 1-2 and 2-0. The neighbour across the first
            // one must run 1-0; wound the wrong way, it would raise 0-1 to 2.
            ++edges[{v[k], v[(k + 1) % 3]}];
        }
    }
    for (auto& [edge, count] : edges) {
        ASSERT_EQ(count, 1) << "edge used twice in one direction";
        auto back = edges.find({edge.second, edge.first});
        ASSERT_TRUE(back != edges.end()) << "open edge";
        ASSERT_EQ(back->second, 1);
    }
}

std::vector<Shape> ClosedShapes() {
    std::vector<Shape> out;
    for (const Shape& s : SHAPES) {
        if (s.closed) {
            out.push_back(s);
        }
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Primitives, ClosedShape, ::testing::ValuesIn(ClosedShapes()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Primitives, LowPolygonCountsKeepTheSoftwareRasteriserFast) {
    for (const Shape& s : SHAPES) {
        MeshData m;
        Primitives::Build(s.name, m);
        EXPECT_LE(m.triangleCount(), 400u) << s.name;
    }
}

TEST(MeshRegistry, PrimitivesAreSharedWhateverTheSpelling) {
    Mesh* box = Mesh::Find("Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Mesh::Find("box"), box);
    EXPECT_EQ(Mesh::Find("Cube"), box);
    EXPECT_EQ(Mesh::Find("nope"), nullptr);
    // Half the diagonal of a unit cube: the root of 3 * 0.25, about 0.866.
    EXPECT_NEAR(box->boundingRadius(), std::sqrt(0.75f), 1e-4f);
}

TEST(MeshRegistry, RegisteringAgainReplacesTheDataInPlace) {
    Mesh* m = Mesh::Register("TestShape", Primitives::Box());
    uint32_t version = m->version();
    EXPECT_EQ(Mesh::Register("TestShape", Primitives::Sphere()), m);
    // The pointer stays the same when the data is replaced, so a changed version is how its
    // holders can notice.
    EXPECT_NE(m->version(), version);
    EXPECT_EQ(m->data().vertices.size(), Primitives::Sphere().vertices.size());
}

} // namespace
} // namespace meadow
