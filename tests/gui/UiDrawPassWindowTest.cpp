/*
 * Renders ImGui shapes and text through the UI draw pass into a window and checks the pixels read
 * back. The fixture brings up ImGui on the base fixture's window, and each test gets its pictures
 * from Frame, which clears, draws, reads back and swaps in that order. The tests compare whole
 * frames, drawn with different pass settings or geometry, or probe single pixels at coordinates
 * chosen from the scene's shapes.
 */
#include "WindowFixture.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/render/UiRenderer.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace meadow {
namespace {

// The UI drawn through ImGui into a hidden window, over the renderer's cleared screen.
class UiDrawPassWindow : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that call, so it has to be
        // checked here before the window is used.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(imgui.Init(window));
    }
    // GoogleTest calls this even when SetUp skipped or failed, so Shutdown can be reached without
    // Init. ImGui goes first because it was initialised with the window.
    void TearDown() override {
        imgui.Shutdown();
        WindowFixture::TearDown();
    }

    // Panels, labels over them, a half-transparent band over a label, a circle, and last a fill
    // larger than its clip rectangle (CLIP).
    void DrawScene() {
        ImDrawList& list = *imgui.backgroundList();
        ImFont* font = imgui.fonts().Get(true, 40.f);
        list.AddRectFilled({20, 20}, {420, 140}, IM_COL32(40, 90, 200, 255), 18.f);
        list.AddText(font, 40.f, {40, 50}, IM_COL32(255, 255, 255, 255), "Coins 1280");
        list.AddRectFilled({30, 60}, {200, 100}, IM_COL32(230, 40, 40, 150));
        list.AddText(font, 40.f, {60, 90}, IM_COL32(20, 20, 20, 255), "over");
        list.AddCircleFilled({300, 300}, 60.f, IM_COL32(250, 200, 30, 230));
        list.AddText(font, 30.f, {250, 285}, IM_COL32(0, 0, 0, 255), "Hay");
        list.PushClipRect({CLIP[0], CLIP[1]}, {CLIP[2], CLIP[3]}, true);
        list.AddRectFilled({0, 380}, {500, 700}, IM_COL32(30, 200, 60, 255));
        list.PopClipRect();
    }

    // The UI's round shapes, half-transparent so that a pixel covered twice shows.
    void DrawFills(bool retiled) {
        ImDrawList& list = *imgui.backgroundList();
        const ImU32 color = IM_COL32(240, 240, 250, 160);
        const std::vector<std::function<void()>> fills = {
            [&] {
                list.AddRectFilled({35, 105}, {505, 180}, color, 28.f);
            },
            [&] {
                list.AddRectFilled({35.3f, 190.6f}, {504.7f, 204.2f}, color, 13.f, ImDrawFlags_RoundCornersBottom);
            },
            [&] {
                list.AddRectFilled({60.5f, 35.2f}, {155.5f, 80.2f}, color, 22.5f);
            },
            [&] {
                list.AddCircleFilled({300.3f, 300.7f}, 61.f, color, 40);
            },
        };
        for (const auto& fill : fills) {
            // Taken before the fill is added, so these offsets mark where its own indices and
            // vertices begin.
            const int firstIndex = list.IdxBuffer.Size, firstVertex = list.VtxBuffer.Size;
            fill();
            if (retiled) {
                UiRenderer::RetileConvexFill(list, firstIndex, firstVertex);
            }
        }
    }

    // A given scene takes precedence over draw; with neither, the frame holds only the cleared
    // screen. The read comes before SwapBuffers, since the back buffer's contents are not
    // dependable after a swap.
    std::vector<uint8_t> Frame(bool draw, const std::function<void()>& scene = {}) {
        renderer.RenderScene(nullptr, 0.f);
        imgui.NewFrame();
        if (scene) {
            scene();
        } else if (draw) {
            DrawScene();
        }
        imgui.Render();
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer.ReadPixels(rgba, w, h));
        width = w;
        window.SwapBuffers();
        return rgba;
    }

    // Uses the width of the latest Frame and checks no bounds. At a width of 800, pixel (35, 62)
    // starts at byte (62 * 800 + 35) * 4 = 198540.
    const uint8_t* Pixel(const std::vector<uint8_t>& rgba, int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }

    // Left, top, right, bottom.
    static constexpr float CLIP[4] = {100.f, 400.f, 260.f, 520.f};
    ImGuiLayer imgui;
    int width = 0;
};

TEST_F(UiDrawPassWindow, SplitRunsGiveTheOneTexturedPassPicture) {
    const std::vector<uint8_t> split = Frame(true);
    EXPECT_GT(imgui.drawPass().stats().solidTriangles, 0u);
    EXPECT_GT(imgui.drawPass().stats().texturedTriangles, 0u);
    imgui.drawPass().SetSplitSolid(false);
    const std::vector<uint8_t> textured = Frame(true);
    EXPECT_EQ(imgui.drawPass().stats().solidTriangles, 0u);
    ASSERT_EQ(split.size(), textured.size());
    size_t differing = 0;
    // Steps by whole RGBA pixels and leaves alpha out of the comparison.
    for (size_t i = 0; i < split.size(); i += 4) {
        differing += split[i] != textured[i] || split[i + 1] != textured[i + 1] || split[i + 2] != textured[i + 2];
    }
    EXPECT_EQ(differing, 0u);
    // The half-transparent band is blended over the blue panel drawn before it.
    const uint8_t* tinted = Pixel(split, 35, 62);
    // Red is about (230 * 150 + 40 * 105) / 255 = 152 and blue about (40 * 150 + 200 * 105) / 255
    // = 106; the bare panel would have more blue.
    EXPECT_GT(tinted[0], tinted[2]);
}

TEST_F(UiDrawPassWindow, AFillStaysInsideItsClipRectangleAndTheNextClearIsWhole) {
    const std::vector<uint8_t> empty = Frame(false);
    const std::vector<uint8_t> drawn = Frame(true);
    const uint8_t* inside = Pixel(drawn, 180, 460);
    EXPECT_EQ(inside[0], 30);
    EXPECT_EQ(inside[1], 200);
    EXPECT_EQ(inside[2], 60);
    // Left, right, above and below the clip rectangle, yet all within the unclipped fill, so a
    // missing clip would turn them green.
    for (const auto& [x, y] : {std::pair{50, 460}, std::pair{300, 460}, std::pair{180, 390}, std::pair{180, 600}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        EXPECT_EQ(0, std::memcmp(Pixel(drawn, x, y), Pixel(empty, x, y), 3));
    }
    // The pass leaves no scissor behind: the next frame clears the panels outside the last clip.
    const std::vector<uint8_t> cleared = Frame(false);
    EXPECT_EQ(cleared, empty);
}

TEST_F(UiDrawPassWindow, RetiledFillsCoverTheFansPixels) {
    const std::vector<uint8_t> fans = Frame(true, [&] { DrawFills(false); });
    const std::vector<uint8_t> retiled = Frame(true, [&] { DrawFills(true); });
    const std::vector<uint8_t> empty = Frame(false);
    ASSERT_EQ(fans.size(), retiled.size());
    size_t differing = 0, covered = 0;
    for (size_t i = 0; i < fans.size(); i += 4) {
        differing += std::memcmp(&fans[i], &retiled[i], 3) != 0;
        covered += std::memcmp(&fans[i], &empty[i], 3) != 0;
    }
    // Keeps two blank pictures from passing as equal. The largest fill spans only 470 * 75 = 35250
    // pixels, so it cannot reach the bound alone.
    EXPECT_GT(covered, 40000u);
    EXPECT_EQ(differing, 0u);
}

} // namespace
} // namespace meadow
