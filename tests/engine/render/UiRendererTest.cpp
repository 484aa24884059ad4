#include "engine/render/UiRenderer.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/UiFonts.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/SceneFixture.h"

#include <imgui.h>

namespace meadow {
namespace {

// Draws the UI into ImGui's background list with no GL at all: the vertices tell what was drawn where.
class UiRendererTest : public test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Input::Reset(); // 540 x 960: a 1080 x 1920 canvas has a scale factor of 0.5
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(540.f, 960.f);
        fonts.Load(*io.Fonts);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        ImGui::NewFrame();
        canvas = Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override {
        ImGui::EndFrame();
        ImGui::DestroyContext(context);
        SceneFixture::TearDown();
    }

    GameObject* Node(GameObject* parent, const std::string& name, Vector2 position, Vector2 size) {
        GameObject* go = Create(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return go;
    }

    // Bounds of the opaque vertices of one colour (anti-aliasing fringes fade to alpha 0).
    Rect Drawn(const Color& color, const Matrix4* vp = nullptr) {
        ImDrawList* list = ImGui::GetBackgroundDrawList();
        list->_ResetForNewFrame();
        list->PushClipRectFullScreen();
        list->PushTextureID(ImGui::GetIO().Fonts->TexID);
        renderer.Draw(*list, fonts, vp);
        ImU32 want = ImGui::ColorConvertFloat4ToU32(ImVec4(color.r, color.g, color.b, color.a));
        Vector2 lo(1e9f), hi(-1e9f);
        count = 0;
        for (const ImDrawVert& v : list->VtxBuffer) {
            if (v.col == want) {
                lo = glm::min(lo, Vector2(v.pos.x, v.pos.y));
                hi = glm::max(hi, Vector2(v.pos.x, v.pos.y));
                ++count;
            }
        }
        return count ? Rect::MinMax(lo, hi) : Rect{};
    }

    ImGuiContext* context = nullptr;
    UiFonts fonts;
    UiRenderer renderer;
    GameObject* canvas = nullptr;
    int count = 0;
};

void ExpectRect(const Rect& got, const Rect& want, float tolerance = 1.f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.width, want.width, tolerance);
    EXPECT_NEAR(got.height, want.height, tolerance);
}

TEST_F(UiRendererTest, ImageFillsItsScreenRectangle) {
    Color red{1.f, 0.f, 0.f, 1.f};
    // 400 x 200 units at the canvas centre: 200 x 100 pixels around (270, 480).
    Node(canvas, "Panel", {0.f, 0.f}, {400.f, 200.f})->AddComponent<Image>()->SetColor(red);
    ExpectRect(Drawn(red), {170.f, 430.f, 200.f, 100.f});
    EXPECT_EQ(renderer.itemsDrawn(), 1u);
}

TEST_F(UiRendererTest, FillAmountShowsAPartOfTheImage) {
    struct Case {
        const char* what;
        Image::FillMethod method;
        int origin;
        float amount;
        Rect expected; // screen pixels of a 200 x 100 image at (170, 430)
    };
    const Case cases[] = {
        {"horizontal from the left", Image::FillMethod::Horizontal, 0, 0.25f, {170.f, 430.f, 50.f, 100.f}},
        {"horizontal from the right", Image::FillMethod::Horizontal, 1, 0.5f, {270.f, 430.f, 100.f, 100.f}},
        {"vertical from the bottom", Image::FillMethod::Vertical, 0, 0.3f, {170.f, 500.f, 200.f, 30.f}},
        // A quarter turn clockwise from the top: the top-right quarter.
        {"radial from the top", Image::FillMethod::Radial360, 2, 0.25f, {270.f, 430.f, 100.f, 50.f}},
    };
    Color green{0.f, 1.f, 0.f, 1.f};
    auto* image = Node(canvas, "Bar", {0.f, 0.f}, {400.f, 200.f})->AddComponent<Image>();
    image->SetColor(green);
    image->SetType(Image::Type::Filled);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillAmount(c.amount);
        ExpectRect(Drawn(green), c.expected);
    }
    image->SetFillAmount(0.f);
    Drawn(green);
    EXPECT_EQ(count, 0);
}

TEST_F(UiRendererTest, TextIsPlacedByItsAlignmentAtTheCanvasScale) {
    Color white{1.f, 1.f, 1.f, 1.f};
    auto* text = Node(canvas, "Label", {0.f, 0.f}, {800.f, 200.f})->AddComponent<Text>();
    text->SetColor(white);
    text->SetText("1234");
    text->SetFontSize(60.f); // 30 pixels on this screen
    text->SetAlignment(TextAnchor::MiddleCenter);
    Rect centred = Drawn(white);
    ASSERT_GT(count, 0);
    EXPECT_NEAR(centred.center().x, 270.f, 3.f);
    EXPECT_NEAR(centred.center().y, 480.f, 6.f);
    EXPECT_GT(centred.height, 15.f); // digits stand about 70% of the size
    EXPECT_LT(centred.height, 32.f);

    text->SetAlignment(TextAnchor::UpperLeft);
    Rect left = Drawn(white);
    EXPECT_NEAR(left.x, 70.f, 4.f); // the rectangle spans 70..470
    EXPECT_LT(left.y, 440.f);
    EXPECT_NEAR(left.width, centred.width, 1.f);
}

TEST_F(UiRendererTest, LongTextWrapsInsideItsRectangle) {
    ImFont* font = fonts.Get(false, 30.f);
    ASSERT_NE(font, nullptr);
    auto lines = UiRenderer::WrapLines(*font, 30.f, "tap to collect the milk\nnow", 200.f);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.back(), "now");
    for (const std::string& line : lines) {
        EXPECT_LE(font->CalcTextSizeA(30.f, FLT_MAX, 0.f, line.c_str()).x, 200.f) << line;
    }
    EXPECT_EQ(UiRenderer::WrapLines(*font, 30.f, "unbreakable", 10.f).size(), 1u);
    EXPECT_EQ(UiRenderer::WrapLines(*font, 30.f, "a b", 0.f).size(), 1u);
}

TEST_F(UiRendererTest, BoldTextUsesTheBoldFace) {
    EXPECT_NE(fonts.Get(true, 30.f), fonts.Get(false, 30.f));
    EXPECT_EQ(fonts.Get(false, 10.f), fonts.Get(false, 12.f));
    EXPECT_NE(fonts.Get(false, 10.f), fonts.Get(false, 80.f)); // big text comes from a bigger bake
}

TEST_F(UiRendererTest, InvisibleWidgetsDrawNothing) {
    Color blue{0.f, 0.f, 1.f, 1.f};
    auto* image = Node(canvas, "Hidden", {0.f, 0.f}, {100.f, 100.f})->AddComponent<Image>();
    image->SetColor(blue);
    image->SetEnabled(false);
    Drawn(blue);
    EXPECT_EQ(count, 0);
    image->SetEnabled(true);
    image->SetColor({0.f, 0.f, 1.f, 0.f});
    Drawn(blue);
    EXPECT_EQ(renderer.itemsDrawn(), 0u);
}

TEST_F(UiRendererTest, ShapesFollowTheSpriteAndTheJoystick) {
    struct Case {
        const char* sprite;
        UiRenderer::Shape shape;
    };
    const Case cases[] = {{"", UiRenderer::Shape::Rect},
                          {"Square", UiRenderer::Shape::Rect},
                          {"Circle", UiRenderer::Shape::Ellipse},
                          {"knob_white", UiRenderer::Shape::Ellipse},
                          {"RoundedPanel", UiRenderer::Shape::Rounded},
                          {"ButtonGreen", UiRenderer::Shape::Rounded},
                          {"Pill", UiRenderer::Shape::Pill}};
    auto* image = Node(canvas, "Shape", {0.f, 0.f}, {100.f, 100.f})->AddComponent<Image>();
    for (const Case& c : cases) {
        image->SetSprite(c.sprite);
        EXPECT_EQ(UiRenderer::ShapeOf(*image), c.shape) << c.sprite;
    }

    GameObject* stick = Node(canvas, "Joystick", {0.f, 0.f}, {1080.f, 1000.f});
    stick->AddComponent<Image>();
    GameObject* background = Node(stick, "Background", {0.f, 0.f}, {300.f, 300.f});
    auto* backgroundImage = background->AddComponent<Image>();
    auto* handleImage = Node(background, "Handle", {0.f, 0.f}, {120.f, 120.f})->AddComponent<Image>();
    stick->AddComponent<FloatingJoystick>();
    EXPECT_EQ(UiRenderer::ShapeOf(*backgroundImage), UiRenderer::Shape::Ellipse);
    EXPECT_EQ(UiRenderer::ShapeOf(*handleImage), UiRenderer::Shape::Ellipse);
}

TEST_F(UiRendererTest, WorldSpaceLabelsFollowTheCamera) {
    auto* cam = Create("Camera")->AddComponent<Camera>();
    cam->transform()->SetPosition({0.f, 10.f, -10.f});
    cam->transform()->SetEulerAngles({45.f, 0.f, 0.f});

    GameObject* label = Create("CostLabel");
    label->transform()->SetPosition({2.f, 1.f, 3.f});
    label->transform()->SetLocalScale(Vector3(0.01f));
    auto* rt = label->AddComponent<RectTransform>();
    rt->SetSizeDelta({100.f, 100.f});
    label->AddComponent<Canvas>()->SetRenderMode(CanvasRenderMode::WorldSpace);
    Color yellow{1.f, 1.f, 0.f, 1.f};
    label->AddComponent<Image>()->SetColor(yellow);

    Matrix4 vp = cam->viewProjection().viewProjection();
    Rect drawn = Drawn(yellow, &vp);
    ASSERT_GT(count, 0);
    Vector3 expected = cam->WorldToScreenPoint({2.f, 1.f, 3.f});
    EXPECT_NEAR(drawn.center().x, expected.x, 1.f);
    EXPECT_NEAR(drawn.center().y, expected.y, 1.f);
    Drawn(yellow, nullptr);
    EXPECT_EQ(count, 0); // without a camera a world-space canvas is not drawn
}

} // namespace
} // namespace meadow
