#include "engine/render/LabelOcclusionReadback.h"
#include "WindowFixture.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>

namespace meadow {
namespace {

// A camera at the origin looking down +Z, a wall across the view 5 m ahead (when it stands) and two
// 1 x 1 m labels: one 10 m away behind the wall, one 3 m away in front of it.
class LabelOcclusionReadbackTest : public WindowFixture {
protected:
    void TearDown() override {
        labels.Shutdown();
        WindowFixture::TearDown();
    }

    static std::array<Vector3, 4> LabelAt(float distance) {
        return {Vector3(-0.5f, -0.5f, distance), Vector3(-0.5f, 0.5f, distance), Vector3(0.5f, 0.5f, distance),
                Vector3(0.5f, -0.5f, distance)};
    }

    // One drawn frame; returns the visibilities the labels get in it (behind, in front).
    std::pair<float, float> Frame(bool wall) {
        const ViewProjection view(Vector3(0.f), IdentityQuat(), 60.f, 0.3f, 100.f, static_cast<float>(renderer.width()),
                                  static_cast<float>(renderer.height()));
        renderer.BeginFrame(view, 0.f);
        if (wall) {
            renderer.Submit(Mesh::Find("Box"), Material::Default(),
                            glm::translate(Matrix4(1.f), Vector3(0.f, 0.f, 5.f)) *
                                glm::scale(Matrix4(1.f), Vector3(20.f, 20.f, 0.2f)),
                            Colors::white);
        }
        renderer.EndFrame();
        labels.BeginFrame(renderer.width(), renderer.height());
        const float behind = labels.Visibility(&behindKey, view.viewProjection(), LabelAt(10.f));
        const float front = labels.Visibility(&frontKey, view.viewProjection(), LabelAt(3.f));
        labels.EndFrame();
        window.SwapBuffers();
        return {behind, front};
    }

    LabelOcclusionReadback labels;
    int behindKey = 0;
    int frontKey = 0;
};

TEST_F(LabelOcclusionReadbackTest, ALabelFadesBehindAWallSomeFramesLaterAndComesBackWhenItGoes) {
    // Until its first answer a label is in full sight.
    for (size_t i = 0; i < LabelOcclusionReadback::LATENCY; ++i) {
        EXPECT_EQ(Frame(true), std::make_pair(1.f, 1.f)) << "frame " << i;
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Frame(true), std::make_pair(0.f, 1.f)) << "the wall stands";
    }
    for (size_t i = 0; i < LabelOcclusionReadback::LATENCY; ++i) {
        EXPECT_EQ(Frame(false).first, 0.f) << "answers of frames with the wall";
    }
    EXPECT_EQ(Frame(false), std::make_pair(1.f, 1.f)) << "the wall is gone";
}

} // namespace
} // namespace meadow
