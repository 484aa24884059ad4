/*
 * Draws a small built scene through a real window and checks what comes out: pixels, renderer
 * counters, focus and overlay vertices. The fixture opens the app, takes the runtime's active
 * scene and fills it; the tests then move time on with app.Frame or app.Run, which take the
 * runtime on each call. Pixels are read back from the renderer into the fixture's buffer before
 * they are sampled. Input is static state, so it is reset before and after each test.
 */
#include "engine/render/WindowApp.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSettings.h"
#include "engine/nav/NavSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <filesystem>

namespace meadow {
namespace {

struct Rgb {
    int r, g, b;
};

// The whole windowed frame over a small scene: ground, boxes, a crop row, a shadow, particles and a
// screen-space panel with a label.
class WindowAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            GTEST_SKIP() << "no display (run under xvfb-run)";
        }
        Input::Reset();
        // A failed assertion leaves SetUp early, as the skip above does. GoogleTest then passes
        // over the test body but still calls TearDown, so Close also runs on an app that was not
        // opened.
        ASSERT_TRUE(app.Open({}));
        scene = runtime.activeScene();
        BuildScene();
    }
    void TearDown() override {
        app.Close();
        Input::Reset();
    }

    GameObject* Make(const std::string& name, const std::string& mesh, const Color& color, Vector3 position,
                     Vector3 scale, Material* material = nullptr) {
        GameObject* go = scene->CreateGameObject(name);
        go->transform()->SetPosition(position);
        go->transform()->SetLocalScale(scale);
        go->AddComponent<MeshRenderer>(mesh, color, material);
        return go;
    }

    void BuildScene() {
        GameObject* cam = scene->CreateGameObject("Main Camera");
        cam->SetTag(Camera::MAIN_CAMERA_TAG);
        cam->transform()->SetPosition({0.f, 14.f, -12.f});
        cam->transform()->SetEulerAngles({48.f, 0.f, 0.f});
        cam->AddComponent<Camera>();

        Make("Ground", "Plane", {0.47f, 0.8f, 0.32f, 1.f}, {0.f, 0.f, 0.f}, {6.f, 1.f, 6.f});
        // The screenshot test projects this same position to find the crate's pixel, so a move
        // here must be repeated there.
        Make("Crate", "Box", {0.92f, 0.55f, 0.25f, 1.f}, {-3.f, 0.75f, 4.f}, Vector3(1.5f));
        // The six cones share one material as well as one mesh, which lets them count as a single
        // draw. The screenshot test expects exactly four batches, so another mesh or material in
        // this scene changes that number.
        Material* crop = Material::GetOrCreate("GuiWheat", ShaderKind::Crop);
        crop->SetColor({0.95f, 0.8f, 0.3f, 1.f});
        crop->SetFloat("_GrowthPercent", 1.f);
        for (int i = 0; i < 6; ++i) {
            // Two rows of three: i = 4 gives column 1 and row 1, so x = 2.7 and z = 2.7.
            Make("Wheat", "Cone", Colors::white, {2.f + 0.7f * (i % 3), 0.4f, 2.f + 0.7f * (i / 3)}, {0.4f, 0.8f, 0.4f},
                 crop);
        }
        GameObject* player = Make("Player", "Capsule", {0.3f, 0.55f, 0.95f, 1.f}, {0.f, 1.f, 0.f}, Vector3(1.f));
        player->AddComponent<BlobShadow>()->SetRadius(0.8f);
        GameObject* sparks = scene->CreateGameObject("Sparks");
        sparks->transform()->SetPosition({-3.f, 2.f, 4.f});
        // The object stays inactive while the effect is added and set up, so the effect first
        // becomes active with its looping, rate and colour in place.
        sparks->SetActive(false);
        auto* fx = sparks->AddComponent<ParticleEffect>();
        fx->settings().looping = true;
        fx->settings().rate = 60.f;
        fx->settings().color = {1.f, 1.f, 0.6f, 1.f};
        sparks->SetActive(true);

        GameObject* canvas = scene->CreateGameObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        panel = scene->CreateGameObject("MoneyPanel", canvas->transform());
        auto* rt = panel->AddComponent<RectTransform>();
        // Both anchors are the same point, so the size comes from the 600 by 160 delta. The label
        // below does the opposite: its anchors span the panel and its delta is zero.
        rt->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
        rt->SetPivot({0.5f, 1.f});
        rt->SetSizeDelta({600.f, 160.f});
        rt->SetAnchoredPosition({0.f, -40.f});
        auto* image = panel->AddComponent<Image>();
        image->SetSprite("Rounded");
        image->SetColor({0.15f, 0.2f, 0.45f, 1.f});
        GameObject* label = scene->CreateGameObject("Money", panel->transform());
        auto* lrt = label->AddComponent<RectTransform>();
        lrt->SetAnchors({0.f, 0.f}, {1.f, 1.f});
        lrt->SetSizeDelta({0.f, 0.f});
        auto* text = label->AddComponent<Text>();
        text->SetText("12345");
        text->SetFontSize(90.f);
        text->SetBold(true);
        text->SetColor(Colors::white);
    }

    // Four bytes a pixel, row after row, with the fourth byte left out. In a picture 100 wide, (3,
    // 2) starts at byte (2 * 100 + 3) * 4 = 812. Nothing checks the range, so ReadPixels must have
    // filled the buffer and x and y must lie inside the picture.
    Rgb Pixel(int x, int y) const {
        size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    // Members are destroyed in reverse order, so the app goes before the runtime declared ahead of
    // it.
    Runtime runtime;
    Scene* scene = nullptr;
    WindowApp app;
    GameObject* panel = nullptr;
    // ReadPixels fills this together with width and height; it is empty until then.
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
};

TEST_F(WindowAppTest, DrawsTheSceneAndTheUiIntoTheScreenshot) {
    const char* out = std::getenv("MEADOW_SCREENSHOT_DIR");
    std::string path = (out ? out : std::filesystem::temp_directory_path().string()) + "/meadow_gui_window_app.png";
    // A file left by an earlier run would let the check for existence pass without a new
    // screenshot.
    std::filesystem::remove(path);
    // Ten frames are about 0.17 seconds of scene time, in which the looping effect can emit before
    // particles are counted.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(app.Frame(runtime, 1.f / 60.f));
    }
    // The request only takes effect in a later frame, so one more has to run before the result is
    // asked for.
    app.RequestScreenshot(path);
    ASSERT_TRUE(app.Frame(runtime, 1.f / 60.f));
    ASSERT_TRUE(app.lastScreenshotOk());
    EXPECT_TRUE(std::filesystem::exists(path));

    // Read the next frame the same way (the screenshot's own pixels are gone after the swap).
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    app.renderer().RenderScene(cam, 0.f);
    ASSERT_TRUE(app.renderer().ReadPixels(pixels, width, height));
    EXPECT_EQ(width, cam->pixelWidth());
    EXPECT_EQ(height, cam->pixelHeight());

    // The checks compare channels instead of exact values, which leaves room for shading. The
    // ground's plain colour is about (120, 204, 82), so green leads red by 84 where 30 is enough.
    Rgb ground = Pixel(width / 2, height * 3 / 4);
    EXPECT_GT(ground.g, ground.r + 30);
    EXPECT_GT(ground.g, ground.b + 30);
    Vector3 crate = cam->WorldToScreenPoint({-3.f, 0.75f, 4.f});
    Rgb cratePixel = Pixel(static_cast<int>(crate.x), static_cast<int>(crate.y));
    EXPECT_GT(cratePixel.r, cratePixel.b + 60);
    // The camera sits at x = 0 and is only pitched, so a crate at x = -3 must land left of the
    // middle.
    EXPECT_LT(crate.x, width / 2.f);
    EXPECT_GT(app.renderer().stats().particles, 0u);
    EXPECT_GT(app.renderer().stats().shadows, 0u);
    // Ground, crate, wheat, player: four instanced draws.
    EXPECT_EQ(app.renderer().stats().batches, 4u);
}

// The screenshot time, not the longer limit of 5 seconds, has to end the run.
TEST_F(WindowAppTest, ScreenshotAtATimeStopsTheRun) {
    const char* out = std::getenv("MEADOW_SCREENSHOT_DIR");
    std::string path = (out ? out : std::filesystem::temp_directory_path().string()) + "/meadow_gui_run.png";
    std::filesystem::remove(path);
    WindowApp::RunOptions options;
    options.screenshotPath = path;
    options.screenshotAt = 0.25;
    options.seconds = 5.0;
    EXPECT_EQ(app.Run(runtime, options), 0);
    EXPECT_TRUE(std::filesystem::exists(path));
    // The lower bound leaves some slack below 0.25; the upper one lies far enough under 5 to show
    // that the run stopped early.
    EXPECT_GE(runtime.time().unscaledTime, 0.2);
    EXPECT_LT(runtime.time().unscaledTime, 1.0);
}

TEST_F(WindowAppTest, FocusLossReachesTheRuntime) {
    // The app first meets this runtime in Frame, so one frame must pass before the window's
    // callback can reach it.
    ASSERT_TRUE(app.Frame(runtime, 1.f / 60.f));
    // The display's own focus events are not under the test's control: start from a known state.
    app.window().onFocusChanged(true);
    EXPECT_TRUE(runtime.hasFocus());
    app.window().onFocusChanged(false);
    EXPECT_FALSE(runtime.hasFocus());
    app.window().onFocusChanged(true);
    EXPECT_TRUE(runtime.hasFocus());
}

TEST_F(WindowAppTest, OverlayDrawsTheNavigationMeshAndTheAgentsWays) {
    GameObject* floor = scene->CreateGameObject("Floor");
    floor->SetLayer(PhysicsSettings::Current().NameToLayer("Ground"));
    ASSERT_TRUE(NavSettings::Current().IsWalkable(floor->layer()));
    // A box one unit high centred at -0.5 has its top at y = 0, the height of the walker and its
    // destination. It spans -6 to 6, so both ends of the way lie on it.
    floor->transform()->SetPosition({0.f, -0.5f, 0.f});
    floor->AddComponent<BoxCollider>()->SetSize({12.f, 1.f, 12.f});
    scene->CreateGameObject("Surface")->AddComponent<NavSurface>()->SetSize({14.f, 6.f, 14.f});
    GameObject* walker = scene->CreateGameObject("Walker");
    walker->transform()->SetPosition({-4.f, 0.f, -4.f});
    auto* agent = walker->AddComponent<NavAgent>();
    agent->SetDestination({4.f, 0.f, 4.f});

    // Runs one frame and returns the size of ImGui's background list, which holds that frame's
    // vertices until the next one begins. EXPECT is used because ASSERT cannot return from a
    // lambda that yields a value.
    auto backgroundVertices = [&] {
        EXPECT_TRUE(app.Frame(runtime, 1.f / 60.f));
        return ImGui::GetBackgroundDrawList()->VtxBuffer.Size;
    };
    app.overlay().SetVisible(true);
    // The baseline has the overlay visible with navigation off, so the difference counts
    // navigation drawing alone.
    app.overlay().SetShowNavigation(false);
    const int without = backgroundVertices();
    app.overlay().SetShowNavigation(true);
    const int with = backgroundVertices();
    ASSERT_TRUE(FindObjectOfType<NavSurface>()->isBuilt());
    // Each outline segment is a quad of four vertices: three per triangle, plus the agent's way.
    const int segments = static_cast<int>(FindObjectOfType<NavSurface>()->triangleCount()) * 3;
    // Two triangles would give 6 segments and at least 24 more vertices. It is a lower bound
    // because the agent's way adds its own.
    EXPECT_GE(with - without, segments * 4) << "the mesh outlines";
    std::vector<Vector3> path;
    agent->GetPath(path);
    EXPECT_GE(path.size(), 2u);
    app.overlay().SetVisible(false);
    // Navigation is still switched on here, so this shows that hiding the overlay overrides it.
    EXPECT_EQ(backgroundVertices(), without) << "nothing while the overlay is hidden";
}

} // namespace
} // namespace meadow
