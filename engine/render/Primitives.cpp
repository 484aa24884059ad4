/*
 * Generates the built-in shapes as triangle lists centred on the origin and maps names to them.
 * The round shapes are described as rings from top to bottom, which AddRings joins into a surface,
 * with flat caps added where a shape needs them. Boxes are made face by face, and the plane and
 * quad are written out by hand. All of them wind their triangles so that the cross product agrees
 * with the stored normal, and a new shape has to do the same. CanonicalName decides which names
 * exist, and Build picks the generator.
 */
#include "engine/render/Primitives.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace meadow {

namespace {

// Direction on the horizontal circle: angle 0 is +Z and angles turn toward +X (the yaw sense).
Vector3 Around(float angle) {
    return {std::sin(angle), 0.f, std::cos(angle)};
}

// Rings of vertices joined by quads. Each ring holds segments + 1 vertices (the seam repeats
// for the texture coordinate); a ring of radius 0 is a pole and is joined by triangles.
struct Ring {
    float y;
    float radius;
    float normalY; // normal = (horizontal * normalXZ, normalY)
    float normalXZ;
    float v;
};

// Adds segments + 1 vertices per ring, poles included, so vertex i of one ring lines up with
// vertex i of the next. The rings must run downwards, or the faces turn inside out.
void AddRings(MeshData& mesh, const std::vector<Ring>& rings, int segments) {
    std::vector<uint32_t> starts;
    for (const Ring& ring : rings) {
        starts.push_back(static_cast<uint32_t>(mesh.vertices.size()));
        for (int i = 0; i <= segments; ++i) {
            float u = static_cast<float>(i) / segments;
            // A pole vertex sits between its neighbours so its normal and uv fit both faces.
            float angle = (ring.radius == 0.f ? (i + 0.5f) / segments : u) * 2.f * Mathf::PI;
            // With 8 segments, pole vertex 0 points to 22.5 degrees, midway between the ring
            // vertices at 0 and 45.
            Vector3 dir = Around(angle);
            Vector3 normal = glm::normalize(Vector3(dir.x * ring.normalXZ, ring.normalY, dir.z * ring.normalXZ));
            mesh.AddVertex(dir * ring.radius + Vector3(0.f, ring.y, 0.f), normal, {u, ring.v});
        }
    }
    // Rings run from top to bottom.
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        uint32_t upper = starts[r];
        uint32_t lower = starts[r + 1];
        for (int i = 0; i < segments; ++i) {
            uint32_t l0 = lower + i, l1 = lower + i + 1, u0 = upper + i, u1 = upper + i + 1;
            if (rings[r].radius == 0.f) {
                // At a pole all vertices share one position, so a full quad would include a
                // triangle of no area; only the other half is added.
                mesh.AddTriangle(l0, l1, u0);
            } else if (rings[r + 1].radius == 0.f) {
                mesh.AddTriangle(l0, u1, u0);
            } else {
                mesh.AddTriangle(l0, l1, u1);
                mesh.AddTriangle(l0, u1, u0);
            }
        }
    }
}

// Flat disc facing up (+Y) or down.
void AddCap(MeshData& mesh, float y, float radius, bool up, int segments) {
    // The cap has its own rim vertices instead of sharing those of the side, because the flat
    // normal differs from the side's and the edge must stay sharp.
    Vector3 normal(0.f, up ? 1.f : -1.f, 0.f);
    uint32_t center = mesh.AddVertex({0.f, y, 0.f}, normal, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    for (int i = 0; i <= segments; ++i) {
        Vector3 dir = Around(2.f * Mathf::PI * i / segments);
        mesh.AddVertex(dir * radius + Vector3(0.f, y, 0.f), normal, {0.5f + dir.x * 0.5f, 0.5f + dir.z * 0.5f});
    }
    for (int i = 0; i < segments; ++i) {
        if (up) {
            // Angles turn from +Z toward +X, and cross(+Z, +X) is +Y, so rising order faces up and
            // the reverse faces down.
            mesh.AddTriangle(center, first + i, first + i + 1);
        } else {
            mesh.AddTriangle(center, first + i + 1, first + i);
        }
    }
}

} // namespace

namespace {

MeshData BoxFaces(bool top) {
    MeshData mesh;
    const Vector3 axes[3] = {Vec3::right, Vec3::up, Vec3::forward};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.f, -1.f}) {
            Vector3 n = axes[axis] * sign;
            // Axis 1 with a positive sign is the top face; leaving it out gives 5 quads and 20
            // vertices in place of 24.
            if (!top && axis == 1 && sign > 0.f) {
                continue;
            }
            Vector3 u = axes[(axis + 1) % 3];
            // With v = cross(n, u), cross(u, v) is n again, so the corner order below winds
            // outward for both signs.
            Vector3 v = glm::cross(n, u);
            Vector3 c = n * 0.5f;
            u *= 0.5f;
            v *= 0.5f;
            mesh.AddQuad(c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    }
    return mesh;
}

} // namespace

MeshData Primitives::Box() {
    return BoxFaces(true);
}

MeshData Primitives::OpenBox() {
    return BoxFaces(false);
}

MeshData Primitives::Cylinder(int segments) {
    MeshData mesh;
    // Radius 0.5 and height 2, from y = -1 to 1. The two rings have horizontal normals and make
    // only the side.
    AddRings(mesh, {{1.f, 0.5f, 0.f, 1.f, 1.f}, {-1.f, 0.5f, 0.f, 1.f, 0.f}}, segments);
    AddCap(mesh, 1.f, 0.5f, true, segments);
    AddCap(mesh, -1.f, 0.5f, false, segments);
    return mesh;
}

MeshData Primitives::Sphere(int segments, int rings) {
    MeshData mesh;
    std::vector<Ring> list;
    for (int j = 0; j <= rings; ++j) {
        float phi = Mathf::PI * j / rings;
        // The sine of a float pi is not exactly 0, and AddRings knows a pole only by a radius of
        // exactly 0, so both ends are set by hand.
        float s = j == 0 || j == rings ? 0.f : std::sin(phi);
        float c = std::cos(phi);
        list.push_back({0.5f * c, 0.5f * s, c, s, 1.f - static_cast<float>(j) / rings});
    }
    AddRings(mesh, list, segments);
    return mesh;
}

MeshData Primitives::Capsule(int segments, int capRings) {
    MeshData mesh;
    std::vector<Ring> list;
    // Upper half-sphere lifted by 0.5, lower one lowered by 0.5; the two equators make the side.
    for (int j = 0; j <= 2 * capRings; ++j) {
        float phi = 0.5f * Mathf::PI * j / capRings;
        float s = j == 0 || j == 2 * capRings ? 0.f : std::sin(phi);
        // An exact 0 at the equator keeps the side's normals horizontal and its ends at y = 0.5
        // and -0.5.
        float c = j == capRings ? 0.f : std::cos(phi);
        float offset = j <= capRings ? 0.5f : -0.5f;
        float y = offset + 0.5f * c;
        list.push_back({y, 0.5f * s, c, s, (y + 1.f) * 0.5f});
        if (j == capRings) {
            // The equator is added a second time, one unit lower, so there are 2 * capRings + 2
            // rings. With capRings 2 the heights are 1, 0.854, 0.5, -0.5, -0.854 and -1. The v of
            // 0.25 is (y + 1) / 2 at y = -0.5.
            list.push_back({-0.5f + 0.5f * c, 0.5f * s, c, s, 0.25f});
        }
    }
    AddRings(mesh, list, segments);
    return mesh;
}

MeshData Primitives::Cone(int segments) {
    MeshData mesh;
    // Slope normal of a cone of radius 0.5 and height 1: (h, r) turned a quarter.
    float ny = 0.5f, nxz = 1.f;
    // The tip is a pole ring that uses the same slope as the base ring; AddRings normalises (1,
    // 0.5) to unit length.
    AddRings(mesh, {{0.5f, 0.f, ny, nxz, 1.f}, {-0.5f, 0.5f, ny, nxz, 0.f}}, segments);
    AddCap(mesh, -0.5f, 0.5f, false, segments);
    return mesh;
}

MeshData Primitives::Plane() {
    MeshData mesh;
    Vector3 n = Vec3::up;
    // A 10 by 10 square at y = 0, with the texture stretched once across it.
    uint32_t a = mesh.AddVertex({-5.f, 0.f, -5.f}, n, {0.f, 0.f});
    uint32_t b = mesh.AddVertex({-5.f, 0.f, 5.f}, n, {0.f, 1.f});
    uint32_t c = mesh.AddVertex({5.f, 0.f, 5.f}, n, {1.f, 1.f});
    uint32_t d = mesh.AddVertex({5.f, 0.f, -5.f}, n, {1.f, 0.f});
    mesh.AddTriangle(a, b, c);
    mesh.AddTriangle(a, c, d);
    return mesh;
}

MeshData Primitives::Quad() {
    MeshData mesh;
    Vector3 n = Vec3::back;
    // Seen from -Z the corners a, b, c wind outward: cross(+Y, +X + +Y) is -Z.
    uint32_t a = mesh.AddVertex({-0.5f, -0.5f, 0.f}, n, {0.f, 0.f});
    uint32_t b = mesh.AddVertex({-0.5f, 0.5f, 0.f}, n, {0.f, 1.f});
    uint32_t c = mesh.AddVertex({0.5f, 0.5f, 0.f}, n, {1.f, 1.f});
    uint32_t d = mesh.AddVertex({0.5f, -0.5f, 0.f}, n, {1.f, 0.f});
    mesh.AddTriangle(a, b, c);
    mesh.AddTriangle(a, c, d);
    return mesh;
}

// Ignores case and accepts "cube" for "Box"; an unknown name gives an empty string. OpenBox has no
// name here and is reached only by calling it.
std::string Primitives::CanonicalName(const std::string& name) {
    std::string key = name;
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char ch) { return std::tolower(ch); });
    if (key == "cube") {
        return "Box";
    }
    for (const char* known : {"Box", "Cylinder", "Sphere", "Capsule", "Cone", "Plane", "Quad"}) {
        std::string lower = known;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
        if (key == lower) {
            return known;
        }
    }
    return {};
}

bool Primitives::Build(const std::string& name, MeshData& out) {
    std::string key = CanonicalName(name);
    if (key == "Box") {
        out = Box();
    } else if (key == "Cylinder") {
        out = Cylinder();
    } else if (key == "Sphere") {
        out = Sphere();
    } else if (key == "Capsule") {
        out = Capsule();
    } else if (key == "Cone") {
        out = Cone();
    } else if (key == "Plane") {
        out = Plane();
    } else if (key == "Quad") {
        out = Quad();
    } else {
        // An unknown name leaves out untouched. A name added to CanonicalName needs a branch above
        // as well, because Mesh::Find does not look at this result.
        return false;
    }
    return true;
}

} // namespace meadow
