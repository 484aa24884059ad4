#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>
#include <filesystem>

namespace meadow {
namespace {

struct Rgb {
    int r, g, b;
};

class RendererWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            GTEST_SKIP() << "no display (run under xvfb-run)";
        }
        ASSERT_TRUE(window.Open({}));
        ASSERT_TRUE(renderer.Init());
        renderer.SetViewport(window.drawableWidth(), window.drawableHeight());
    }
    void TearDown() override {
        renderer.Shutdown();
        window.Close();
    }

    ViewProjection GameCamera() const {
        // The game's fixed angle: above and behind, looking down at the ground ahead.
        return ViewProjection({0.f, 12.f, -10.f}, Euler(50.f, 0.f, 0.f), 60.f, 0.3f, 300.f,
                              static_cast<float>(renderer.width()), static_cast<float>(renderer.height()));
    }

    Rgb Pixel(int x, int y) const {
        size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    void Read() { ASSERT_TRUE(renderer.ReadPixels(pixels, width, height)); }

    Window window;
    Renderer renderer;
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
};

TEST_F(RendererWindow, GroundAndBoxUnderTheGameCamera) {
    Material* grass = Material::GetOrCreate("GuiGround");
    grass->SetColor({0.45f, 0.78f, 0.3f, 1.f});
    Material* crate = Material::GetOrCreate("GuiBox");
    crate->SetColor({0.9f, 0.35f, 0.25f, 1.f});

    renderer.BeginFrame(GameCamera(), 0.f);
    renderer.Submit(Mesh::Find("Plane"), grass, glm::scale(Matrix4(1.f), Vector3(4.f, 1.f, 4.f)), Colors::white);
    // A box standing on the ground to the right of the view's centre line.
    Matrix4 box = glm::translate(Matrix4(1.f), Vector3(3.f, 1.f, 2.f)) * glm::scale(Matrix4(1.f), Vector3(2.f));
    renderer.Submit(Mesh::Find("Box"), crate, box, Colors::white);
    renderer.SubmitBlobShadow({3.f, 0.f, 2.f}, 1.6f, 0.5f);
    renderer.EndFrame();
    Read();
    const char* out = std::getenv("MEADOW_SCREENSHOT_DIR");
    std::string dir = out ? out : std::filesystem::temp_directory_path().string();
    EXPECT_TRUE(renderer.SaveScreenshot(dir + "/meadow_gui_ground_box.png"));
    window.SwapBuffers();

    ASSERT_EQ(width, window.drawableWidth());
    // Not blank: the picture holds more than one colour.
    Rgb first = Pixel(0, 0);
    bool varied = false;
    for (int y = 0; y < height && !varied; y += 17) {
        for (int x = 0; x < width && !varied; x += 13) {
            Rgb p = Pixel(x, y);
            varied = std::abs(p.r - first.r) + std::abs(p.g - first.g) + std::abs(p.b - first.b) > 30;
        }
    }
    EXPECT_TRUE(varied);
    // The ground fills the middle: green dominates there.
    Rgb middle = Pixel(width / 2, height / 2 + height / 8);
    EXPECT_GT(middle.g, middle.r + 30);
    EXPECT_GT(middle.g, middle.b + 30);
    // The sky at the top is the clear colour (blue over red).
    Rgb sky = Pixel(width / 2, 2);
    EXPECT_GT(sky.b, sky.r + 40);
    // The box is right of the centre (+X is on the right) and reddish.
    Vector3 boxOnScreen = GameCamera().WorldToScreenPoint({3.f, 1.f, 2.f});
    Rgb boxPixel = Pixel(static_cast<int>(boxOnScreen.x), static_cast<int>(boxOnScreen.y));
    EXPECT_GT(boxOnScreen.x, width / 2.f);
    EXPECT_GT(boxPixel.r, boxPixel.g + 40);
    EXPECT_EQ(renderer.stats().batches, 2u);
}

} // namespace
} // namespace meadow
