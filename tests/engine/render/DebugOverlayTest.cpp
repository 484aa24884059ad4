#include "engine/render/DebugOverlay.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Renderer.h"
#include "support/SceneFixture.h"

#include <imgui.h>

namespace meadow {
namespace {

TEST(DebugOverlayFrames, AverageCoversTheLastWindowOfFrames) {
    DebugOverlay overlay;
    EXPECT_EQ(overlay.averageFrameMs(), 0.f);
    overlay.RecordFrame(10.f);
    overlay.RecordFrame(20.f);
    EXPECT_FLOAT_EQ(overlay.averageFrameMs(), 15.f);
    for (size_t i = 0; i < 3 * DebugOverlay::FRAME_WINDOW; ++i) {
        overlay.RecordFrame(10.f);
    }
    for (size_t i = 0; i < DebugOverlay::FRAME_WINDOW; ++i) {
        overlay.RecordFrame(4.f);
    }
    EXPECT_FLOAT_EQ(overlay.averageFrameMs(), 4.f); // older frames have left the window
}

// The overlay's ImGui calls run without GL: build a frame and make sure the inspector walks a real
// object with every render component, including a renderer without a material.
class DebugOverlayDraw : public test::SceneFixture {};

TEST_F(DebugOverlayDraw, InspectsTheSelectedObjectsComponents) {
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(540.f, 960.f);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);

    GameObject* root = Create("Barn");
    GameObject* child = Create("Stall_1", root);
    child->AddComponent<MeshRenderer>("Box", Colors::white);
    child->AddComponent<MeshRenderer>("Cone", Colors::white, Material::GetOrCreate("TestOverlayCrop"));
    child->AddComponent<ParticleEffect>();
    Create("Camera")->AddComponent<Camera>();
    child->SetActive(false);

    DebugOverlay overlay;
    overlay.SetVisible(true);
    overlay.Select(child);
    for (int frame = 0; frame < 3; ++frame) {
        ImGui::NewFrame();
        overlay.Draw(RenderStats{});
        ImGui::Render();
    }
    EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);
    EXPECT_TRUE(overlay.visible());

    Destroy(child);
    Frames(1);
    EXPECT_EQ(overlay.selected(), nullptr); // a destroyed selection reads as none
    ImGui::NewFrame();
    overlay.Draw(RenderStats{});
    ImGui::Render();
    ImGui::DestroyContext(context);
}

} // namespace
} // namespace meadow
