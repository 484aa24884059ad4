#include "engine/render/WorldLabelOcclusion.h"
#include "engine/render/ViewProjection.h"

#include <gtest/gtest.h>

#include <optional>

namespace meadow {
namespace {

// A camera at the origin looking down +Z, and a 2 x 1 m label facing it 10 m away.
const ViewProjection kCamera(Vector3(0.f), IdentityQuat(), 60.f, 0.3f, 500.f, 540.f, 960.f);

std::array<Vector3, 4> LabelAt(const Vector3& center) {
    return {center + Vector3(-1.f, -0.5f, 0.f), center + Vector3(-1.f, 0.5f, 0.f), center + Vector3(1.f, 0.5f, 0.f),
            center + Vector3(1.f, -0.5f, 0.f)};
}

// The depth-buffer value of a surface facing the camera at that distance.
float DepthAt(float distance) {
    const Vector4 clip = kCamera.viewProjection() * Vector4(0.f, 0.f, distance, 1.f);
    return clip.z / clip.w * 0.5f + 0.5f;
}

// A scene of one wall facing the camera at a distance, covering the window left of maxU (or all of it).
struct Wall {
    std::optional<float> distance;
    float maxU = 1.f;
};

struct Case {
    const char* name;
    Vector3 labelCenter;
    Wall wall;
    float visibility;
};

TEST(WorldLabelOcclusionTest, FadesByTheShareOfTheLabelSomethingStandsInFrontOf) {
    const Case cases[] = {
        {"nothing drawn", {0.f, 0.f, 10.f}, {}, 1.f},
        {"a wall in front hides it", {0.f, 0.f, 10.f}, {5.f}, 0.f},
        {"a wall behind leaves it", {0.f, 0.f, 10.f}, {20.f}, 1.f},
        {"the surface it lies on leaves it", {0.f, 0.f, 10.f}, {10.f}, 1.f},
        {"a surface within the slack leaves it",
         {0.f, 0.f, 10.f},
         {10.f - WorldLabelOcclusion::DEPTH_SLACK * 0.5f},
         1.f},
        {"just beyond the slack hides it", {0.f, 0.f, 10.f}, {10.f - WorldLabelOcclusion::DEPTH_SLACK * 2.f}, 0.f},
        // The label spans u 0.36..0.64 of the window; a wall left of u = 0.45 covers its left column.
        {"a wall over its left third", {0.f, 0.f, 10.f}, {5.f, 0.45f}, 2.f / 3.f},
        {"behind the camera", {0.f, 0.f, -10.f}, {5.f}, 1.f},
        {"off screen", {100.f, 0.f, 10.f}, {5.f}, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Wall wall = c.wall;
        float visibility =
            WorldLabelOcclusion::Visibility(kCamera.viewProjection(), LabelAt(c.labelCenter), [wall](float u, float v) {
                EXPECT_GE(u, 0.f);
                EXPECT_LE(u, 1.f);
                EXPECT_GE(v, 0.f);
                EXPECT_LE(v, 1.f);
                return wall.distance && u < wall.maxU ? DepthAt(*wall.distance) : 1.f;
            });
        EXPECT_NEAR(visibility, c.visibility, 1e-4f);
    }
}

// A label lying flat on the ground, seen from above at a slant as the farm's camera sees the pads,
// is not hidden by the ground under it.
TEST(WorldLabelOcclusionTest, ALabelLyingOnTheGroundStaysInSight) {
    const ViewProjection camera(Vector3(0.f, 10.f, -8.f), AngleAxis(50.f, Vec3::right), 60.f, 0.3f, 500.f, 540.f,
                                960.f);
    const Matrix4 inverse = glm::inverse(camera.viewProjection());
    // The ground plane y = 0 as the depth buffer holds it.
    auto ground = [&](float u, float v) {
        const Vector4 n = inverse * Vector4(u * 2.f - 1.f, v * 2.f - 1.f, -1.f, 1.f);
        const Vector4 f = inverse * Vector4(u * 2.f - 1.f, v * 2.f - 1.f, 1.f, 1.f);
        const Vector3 a = Vector3(n) / n.w;
        const Vector3 b = Vector3(f) / f.w;
        const Vector3 hit = a + (b - a) * (a.y / (a.y - b.y));
        const Vector4 clip = camera.viewProjection() * Vector4(hit, 1.f);
        return clip.z / clip.w * 0.5f + 0.5f;
    };
    const std::array<Vector3, 4> flat = {Vector3(-1.f, 0.02f, 2.f), Vector3(-1.f, 0.02f, 3.f), Vector3(1.f, 0.02f, 3.f),
                                         Vector3(1.f, 0.02f, 2.f)};
    EXPECT_FLOAT_EQ(WorldLabelOcclusion::Visibility(camera.viewProjection(), flat, ground), 1.f);
    // Sunk half a metre under the ground, it is hidden.
    std::array<Vector3, 4> sunk = flat;
    for (Vector3& p : sunk) {
        p.y = -0.5f;
    }
    EXPECT_FLOAT_EQ(WorldLabelOcclusion::Visibility(camera.viewProjection(), sunk, ground), 0.f);
}

} // namespace
} // namespace meadow
