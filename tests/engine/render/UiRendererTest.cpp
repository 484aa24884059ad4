/*
 * Runs UiRenderer over small canvases and reads back what it put into ImGui's background draw
 * list. Simpler tests go through Drawn, which redraws the UI, returns the bounds of the vertices
 * of one colour and leaves their number in count. The outline and shadow tests rasterise the list
 * into a GreyImage and compare it with a plainer drawing of the same thing, and the last two
 * compare index buffers. An ImGui frame must be open throughout, so the fixture opens it in SetUp,
 * and lists are reset by hand between drawings.
 */
#include "engine/render/UiRenderer.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/UiFonts.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"
#include "support/SceneFixture.h"
#include "support/UiTestContext.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace meadow {
namespace {

// Draws the UI into ImGui's background list with no GL at all: the vertices tell what was drawn where.
class UiRendererTest : public test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Input::Reset(); // 540 x 960: a 1080 x 1920 canvas has a scale factor of 0.5
        context = test::CreateUiTestContext(fonts);
        ImGui::NewFrame();
        canvas = Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override {
        // The reverse of SetUp: the frame ends before its context goes, and the scene is taken
        // down last.
        ImGui::EndFrame();
        ImGui::DestroyContext(context);
        SceneFixture::TearDown();
    }

    // Position and size are in canvas units with y pointing up, so {0, -10} lands 5 pixels lower
    // on this screen.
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
        // Packed the way ImGui packs vertex colours, so the match can be exact. A test therefore
        // gives the widget it measures a colour of its own.
        ImU32 want = ImGui::ColorConvertFloat4ToU32(ImVec4(color.r, color.g, color.b, color.a));
        // The limits start inside out, so that the first match sets both. With no match they mean
        // nothing, and an empty Rect is returned; read count to tell the cases apart.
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
    // The whole image spans x 170..370 and y 430..530. Half of it from the right starts at 370 -
    // 100 = 270, and 0.3 from the bottom starts at 530 - 30 = 500.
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
    // One image serves all the cases, so method, origin and amount are set anew each time and
    // nothing carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillAmount(c.amount);
        ExpectRect(Drawn(green), c.expected);
    }
    // An empty fill must emit no vertices at all, not a shape of zero width.
    image->SetFillAmount(0.f);
    Drawn(green);
    EXPECT_EQ(count, 0);
}

TEST_F(UiRendererTest, TextIsPlacedByItsAlignmentAtTheCanvasScale) {
    Color white{1.f, 1.f, 1.f, 1.f};
    // On screen the label is 400 x 100 pixels, with its top left corner at (70, 430).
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

    // The text moves but keeps its size, so the width must match the centred one. The rectangle's
    // top is at 430, which the limit of 440 below refers to.
    text->SetAlignment(TextAnchor::UpperLeft);
    Rect left = Drawn(white);
    EXPECT_NEAR(left.x, 70.f, 4.f); // the rectangle spans 70..470
    EXPECT_LT(left.y, 440.f);
    EXPECT_NEAR(left.width, centred.width, 1.f);
}

TEST_F(UiRendererTest, LongTextWrapsInsideItsRectangle) {
    ImFont* font = fonts.Get(false, 30.f);
    ASSERT_NE(font, nullptr);
    // The part before the newline is too wide for 200 pixels and must break at least once, which
    // with "now" makes three lines or more.
    auto lines = UiRenderer::WrapLines(*font, 30.f, "tap to collect the milk\nnow", 200.f);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.back(), "now");
    for (const std::string& line : lines) {
        EXPECT_LE(font->CalcTextSizeA(30.f, FLT_MAX, 0.f, line.c_str()).x, 200.f) << line;
    }
    // A single word wider than the limit stays whole, and a width of 0 turns wrapping off, so both
    // give one line.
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
    // Drawn looked for opaque blue, which a transparent image could not match anyway, so the
    // renderer's own tally is what shows that the item was skipped.
    EXPECT_EQ(renderer.itemsDrawn(), 0u);
}

TEST_F(UiRendererTest, ShapesFollowTheSpriteAndTheJoystick) {
    struct Case {
        const char* sprite;
        UiRenderer::Shape shape;
    };
    // The names differ in case and carry extra words, as "knob_white" does, so a shape cannot hang
    // on one exact name.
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
    // Neither Background nor Handle is given a sprite, so the ellipse has to come from the
    // joystick above them.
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
    // At this scale the 100 unit label is one world unit wide.
    label->transform()->SetLocalScale(Vector3(0.01f));
    auto* rt = label->AddComponent<RectTransform>();
    rt->SetSizeDelta({100.f, 100.f});
    label->AddComponent<Canvas>()->SetRenderMode(CanvasRenderMode::WorldSpace);
    Color yellow{1.f, 1.f, 0.f, 1.f};
    label->AddComponent<Image>()->SetColor(yellow);

    Matrix4 vp = cam->viewProjection().viewProjection();
    Rect drawn = Drawn(yellow, &vp);
    ASSERT_GT(count, 0);
    // The label's pivot projected by the camera itself, as a second route to the position that the
    // renderer reached through vp.
    Vector3 expected = cam->WorldToScreenPoint({2.f, 1.f, 3.f});
    EXPECT_NEAR(drawn.center().x, expected.x, 1.f);
    EXPECT_NEAR(drawn.center().y, expected.y, 1.f);
    Drawn(yellow, nullptr);
    EXPECT_EQ(count, 0); // without a camera a world-space canvas is not drawn
}

// A grey image the draw list's triangles are blended into as the window's back end draws them: the
// atlas sampled bilinearly, source alpha over what is there.
struct GreyImage {
    int width = 0, height = 0;
    std::vector<float> value;

    // Starts at middle grey, so that white fills and black outlines both leave a mark.
    GreyImage(int w, int h) : width(w), height(h), value(static_cast<size_t>(w * h), 0.5f) {}

    static float AtlasAlpha(const ImFontAtlas& atlas, float u, float v) {
        // Texel centres lie at half coordinates. Taking 0.5 off makes a whole x mean the centre of
        // a texel: u = 10.5 / TexWidth gives x = 10 and fx = 0, which is texel 10 unmixed.
        const float x = u * static_cast<float>(atlas.TexWidth) - 0.5f;
        const float y = v * static_cast<float>(atlas.TexHeight) - 0.5f;
        const int i = static_cast<int>(std::floor(x));
        const int j = static_cast<int>(std::floor(y));
        auto at = [&](int a, int b) {
            // Neighbours past the border repeat the edge texel, which also keeps the read inside
            // the atlas.
            a = std::clamp(a, 0, atlas.TexWidth - 1);
            b = std::clamp(b, 0, atlas.TexHeight - 1);
            return static_cast<float>(atlas.TexPixelsAlpha8[b * atlas.TexWidth + a]) / 255.f;
        };
        const float fx = x - static_cast<float>(i);
        const float fy = y - static_cast<float>(j);
        return (at(i, j) * (1 - fx) + at(i + 1, j) * fx) * (1 - fy) +
               (at(i, j + 1) * (1 - fx) + at(i + 1, j + 1) * fx) * fy;
    }

    void Draw(const ImDrawList& list, const ImFontAtlas& atlas) {
        for (int t = 0; t + 2 < list.IdxBuffer.Size; t += 3) {
            const ImDrawVert& a = list.VtxBuffer[list.IdxBuffer[t]];
            const ImDrawVert& b = list.VtxBuffer[list.IdxBuffer[t + 1]];
            const ImDrawVert& c = list.VtxBuffer[list.IdxBuffer[t + 2]];
            // Twice the signed area. The edge values are divided by it, so the weights come out
            // positive inside a triangle of either winding, and flat triangles are skipped to
            // avoid dividing by zero.
            const float area = (b.pos.x - a.pos.x) * (c.pos.y - a.pos.y) - (b.pos.y - a.pos.y) * (c.pos.x - a.pos.x);
            if (std::fabs(area) < 1e-6f) {
                continue;
            }
            // The triangle's bounding box cut to the image, so that value is not indexed outside.
            // A triangle wholly off the image gives an empty range.
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.pos.x, b.pos.x, c.pos.x}))));
            const int x1 = std::min(width - 1, static_cast<int>(std::ceil(std::max({a.pos.x, b.pos.x, c.pos.x}))));
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.pos.y, b.pos.y, c.pos.y}))));
            const int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max({a.pos.y, b.pos.y, c.pos.y}))));
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    // Just off the pixel centre, so that a pixel on the edge two triangles share is drawn once.
                    const float px = static_cast<float>(x) + 0.5f + 1e-4f;
                    const float py = static_cast<float>(y) + 0.5f + 2e-4f;
                    auto edge = [&](const ImDrawVert& p, const ImDrawVert& q) {
                        return ((q.pos.x - p.pos.x) * (py - p.pos.y) - (q.pos.y - p.pos.y) * (px - p.pos.x)) / area;
                    };
                    // Barycentric weights: each is 1 at its own corner and 0 on the opposite side,
                    // and they add up to 1. One below zero means that the pixel lies outside.
                    const float wa = edge(b, c), wb = edge(c, a), wc = edge(a, b);
                    if (wa < 0 || wb < 0 || wc < 0) {
                        continue;
                    }
                    const float u = a.uv.x * wa + b.uv.x * wb + c.uv.x * wc;
                    const float v = a.uv.y * wa + b.uv.y * wb + c.uv.y * wc;
                    const ImVec4 col = ImGui::ColorConvertU32ToFloat4(a.col);
                    const float alpha = col.w * AtlasAlpha(atlas, u, v);
                    float& dst = value[static_cast<size_t>(y * width + x)];
                    // The red channel stands for the grey level, which is enough for the black and
                    // white these tests rasterise.
                    dst = dst * (1.f - alpha) + col.x * alpha;
                }
            }
        }
    }
};

TEST_F(UiRendererTest, OutlineInOnePassLooksLikeEightShiftedCopies) {
    struct Case {
        const char* what;
        bool bold;
        float size;    // ImGui points
        float outline; // points
        const char* text;
    };
    const Case cases[] = {
        {"zone price", true, 47.f, 3.f, "100"},
        {"barn stock", true, 35.f, 3.f, "0/12"},
        {"small regular", false, 20.f, 1.5f, "MAX"},
        {"world label close up", true, 70.f, 5.f, "UPGRADES"},
    };
    const ImU32 white = IM_COL32(255, 255, 255, 255);
    const ImU32 black = IM_COL32(0, 0, 0, 255);
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImFont* font = fonts.Get(c.bold, c.size);
        // A position between pixels, so the comparison does not depend on a start on the pixel
        // grid.
        const ImVec2 at(20.3f, 30.6f);

        list->_ResetForNewFrame();
        list->PushClipRectFullScreen();
        list->PushTextureID(atlas.TexID);
        renderer.AddOutlinedText(*list, fonts, *font, c.size, at, white, black, c.outline, c.text);
        // Kept now, because the same list is reset and filled again for the copies.
        const int onePassVertices = list->VtxBuffer.Size;
        GreyImage onePass(540, 160);
        onePass.Draw(*list, atlas);

        // The copies where they are asked for (ImGui would put each on a whole pixel).
        list->_ResetForNewFrame();
        list->PushClipRectFullScreen();
        list->PushTextureID(atlas.TexID);
        // Written first because the copies are cloned from its vertices. Its indices are moved
        // behind theirs afterwards.
        list->AddText(font, c.size, at, white, c.text);
        const int glyphVertices = list->VtxBuffer.Size;
        const int glyphIndices = list->IdxBuffer.Size;
        for (int k = 0; k < 8; ++k) {
            // Eight directions, 45 degrees apart: k = 0 shifts the glyphs right by the outline
            // width, and k = 2 shifts them down by it.
            const float a = Mathf::PI * 0.25f * static_cast<float>(k);
            list->PrimReserve(glyphIndices, glyphVertices);
            // Read before the loop, since PrimWriteVtx advances the list's counter. The glyphs'
            // indices start at 0, so adding base moves them to this copy: "100" has 12 vertices,
            // and index 2 becomes 14 in the first copy.
            const ImDrawIdx base = static_cast<ImDrawIdx>(list->_VtxCurrentIdx);
            for (int v = 0; v < glyphVertices; ++v) {
                const ImDrawVert fill = list->VtxBuffer[v];
                list->PrimWriteVtx(ImVec2(fill.pos.x + std::cos(a) * c.outline, fill.pos.y + std::sin(a) * c.outline),
                                   fill.uv, black);
            }
            for (int i = 0; i < glyphIndices; ++i) {
                list->PrimWriteIdx(static_cast<ImDrawIdx>(base + list->IdxBuffer[i]));
            }
        }
        // The fill last, over the copies.
        std::rotate(list->IdxBuffer.begin(), list->IdxBuffer.begin() + glyphIndices, list->IdxBuffer.end());
        const int copiesVertices = list->VtxBuffer.Size;
        GreyImage copies(540, 160);
        copies.Draw(*list, atlas);

        // Two quads are 8 vertices a glyph and nine are 36. For "100" that is 24 against 108, and
        // 24 * 9 = 108 * 2.
        EXPECT_EQ(onePassVertices * 9, copiesVertices * 2); // two quads a glyph instead of nine
        double darkOnePass = 0, darkCopies = 0, difference = 0;
        int far = 0, covered = 0;
        for (size_t i = 0; i < copies.value.size(); ++i) {
            // Sums how far pixels fall below the grey they started from, which measures the
            // outline's total ink without the white fill.
            darkOnePass += std::max(0.f, 0.5f - onePass.value[i]);
            darkCopies += std::max(0.f, 0.5f - copies.value[i]);
            const float d = std::fabs(onePass.value[i] - copies.value[i]);
            difference += d;
            far += d > 0.35f;
            // Pixels that no triangle reached still hold exactly 0.5, so the exact comparison
            // counts the touched ones.
            covered += copies.value[i] != 0.5f;
        }
        // The checks below divide by covered, and covered / 50 would be 0 for a nearly empty
        // image.
        ASSERT_GT(covered, 100);
        // Three limits catch different faults: total ink within 8%, a mean difference below 0.06,
        // and fewer than one touched pixel in 50 that is far off. With 5000 touched pixels, fewer
        // than 100 may differ by more than 0.35.
        EXPECT_NEAR(darkOnePass, darkCopies, darkCopies * 0.08);
        EXPECT_LT(difference / covered, 0.06);
        EXPECT_LT(far, covered / 50);
    }
}

TEST_F(UiRendererTest, OutlinesAreDrawnWhenNoMoreOutlineGlyphsCanBeMade) {
    ImFont* font = fonts.Get(true, 60.f);
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const ImU32 black = IM_COL32(0, 0, 0, 255);
    const ImU32 white = IM_COL32(255, 255, 255, 255);
    // Returns the height spanned by the outline's vertices and reports how many there are, which
    // tells one quad a glyph from eight copies.
    auto outlineBounds = [&](float width, int& vertices) {
        list->_ResetForNewFrame();
        list->PushClipRectFullScreen();
        list->PushTextureID(ImGui::GetIO().Fonts->TexID);
        renderer.AddOutlinedText(*list, fonts, *font, 60.f, ImVec2(20.f, 100.f), white, black, width, "0123456789");
        float lo = 1e9f, hi = -1e9f;
        vertices = 0;
        for (const ImDrawVert& v : list->VtxBuffer) {
            if (v.col == black) {
                lo = std::min(lo, v.pos.y);
                hi = std::max(hi, v.pos.y);
                ++vertices;
            }
        }
        return hi - lo;
    };
    // Each width wants ten glyphs of its own: a frame can make only so many, and the region fills up.
    int firstVertices = 0;
    const float first = outlineBounds(0.5f, firstVertices);
    EXPECT_EQ(firstVertices, 10 * 4);
    int vertices = 0;
    float last = first;
    // The steps are exact in binary, so the loop ends at exactly 8: 30 widths of ten glyphs, 300
    // in one frame.
    for (float width = 0.75f; width <= 8.f; width += 0.25f) {
        SCOPED_TRACE(width);
        last = outlineBounds(width, vertices);
        ASSERT_GT(vertices, 0);
    }
    EXPECT_EQ(vertices, 8 * 10 * 4) << "the last widths are drawn as eight copies";
    // From 0.5 to 8 the outline should gain about 7.5 at the top and as much at the bottom, 15 in
    // all. The limit of 10 leaves some slack.
    EXPECT_GT(last, first + 10.f);
    // EndFrame has to come between the two drawings: within one frame the width of 8 would still
    // be drawn as copies.
    fonts.EndFrame();
    outlineBounds(8.f, vertices);
    EXPECT_EQ(vertices, 10 * 4) << "the next frame makes the outline glyphs it needs";
}

TEST_F(UiRendererTest, NewOutlineGlyphsAreReportedForUploadOnce) {
    ImFont* font = fonts.Get(true, 40.f);
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    int x = 0, y = 0, w = 0, h = 0;
    // Clears whatever was reported before, so that the next report comes from the drawing under
    // test.
    fonts.TakeChanged(x, y, w, h);
    auto draw = [&](const char* text) {
        list->_ResetForNewFrame();
        list->PushClipRectFullScreen();
        renderer.AddOutlinedText(*list, fonts, *font, 40.f, ImVec2(10.f, 10.f), IM_COL32_WHITE, IM_COL32_BLACK, 2.f,
                                 text);
    };
    draw("12");
    ASSERT_TRUE(fonts.TakeChanged(x, y, w, h));
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    EXPECT_LE(x + w, atlas.TexWidth);
    EXPECT_LE(y + h, atlas.TexHeight);
    // Every outline vertex samples inside what was reported.
    for (const ImDrawVert& v : list->VtxBuffer) {
        if (v.col == IM_COL32_BLACK) {
            // The report is in atlas texels, so the coordinates are scaled up to match; 0.01
            // allows for rounding.
            EXPECT_GE(v.uv.x * atlas.TexWidth, x - 0.01f);
            EXPECT_LE(v.uv.x * atlas.TexWidth, x + w + 0.01f);
            EXPECT_GE(v.uv.y * atlas.TexHeight, y - 0.01f);
            EXPECT_LE(v.uv.y * atlas.TexHeight, y + h + 0.01f);
        }
    }
    // The same digits in another order, plus a space, which must not cause an upload either.
    draw("21 1");
    EXPECT_FALSE(fonts.TakeChanged(x, y, w, h)) << "glyphs already made are not made again";
    // Off screen nothing is drawn, nor made.
    list->_ResetForNewFrame();
    list->PushClipRectFullScreen();
    // These digits have not been outlined yet, so making them would show up in TakeChanged. One
    // text lies above the screen and the other to the right of its 540 pixels.
    renderer.AddOutlinedText(*list, fonts, *font, 40.f, ImVec2(10.f, -200.f), IM_COL32_WHITE, IM_COL32_BLACK, 2.f,
                             "456");
    renderer.AddOutlinedText(*list, fonts, *font, 40.f, ImVec2(600.f, 10.f), IM_COL32_WHITE, IM_COL32_BLACK, 2.f,
                             "456");
    EXPECT_EQ(list->VtxBuffer.Size, 0);
    EXPECT_FALSE(fonts.TakeChanged(x, y, w, h));
    // A new digit on screen is reported again, so the earlier silence was not the reporting having
    // stopped.
    draw("3");
    EXPECT_TRUE(fonts.TakeChanged(x, y, w, h));
}

TEST_F(UiRendererTest, ADropShadowIsDrawnOnlyWhereItsCoverLeavesItSeen) {
    struct Case {
        const char* sprite;
        float coverAlpha;
        bool cut;     // drawn as the band below its cover
        float extent; // 300 x 80 pixels lowered by 5: the most the band takes, or the least the whole shape does
    };
    // The band needs the 5 pixels of the offset plus the height of the corners: 5 for the square,
    // 16 + 5 = 21 under 24, and 40 + 5 = 45 under 48 for the pill. Drawn whole, the rounded panel
    // has nearly 300 * 80 = 24000 and the ellipse about 18850.
    const Case cases[] = {
        {"Square", 1.f, true, 300.f * 8.f}, {"RoundedPanel", 1.f, true, 300.f * 24.f},   // corners of 16 pixels
        {"Pill", 1.f, true, 300.f * 48.f},  {"RoundedPanel", 0.9f, false, 300.f * 75.f}, // the shadow shows through
        {"Circle", 1.f, false, 18000.f},
    };
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sprite) + " " + std::to_string(c.coverAlpha));
        GameObject* panel = Node(canvas, "Panel", {0.f, 0.f}, {600.f, 160.f});
        auto* shadow = Node(panel, "Shadow", {0.f, -10.f}, {600.f, 160.f})->AddComponent<Image>();
        shadow->SetSprite(c.sprite);
        shadow->SetColor({0.f, 0.f, 0.f, 0.25f});
        auto* cover = Node(panel, "Plate", {0.f, 0.f}, {600.f, 160.f})->AddComponent<Image>();
        cover->SetSprite(c.sprite);
        cover->SetColor({1.f, 1.f, 1.f, c.coverAlpha});

        list->_ResetForNewFrame();
        list->PushClipRectFullScreen();
        list->PushTextureID(atlas.TexID);
        // The whole pass, which sees the shadow and its cover together and can cut the shadow. The
        // second drawing below goes item by item and cannot.
        renderer.Draw(*list, fonts, nullptr);
        GreyImage drawn(540, 960);
        drawn.Draw(*list, atlas);
        float shadowArea = 0.f;
        for (int t = 0; t + 2 < list->IdxBuffer.Size; t += 3) {
            const ImDrawVert& a = list->VtxBuffer[list->IdxBuffer[t]];
            const ImDrawVert& b = list->VtxBuffer[list->IdxBuffer[t + 1]];
            const ImDrawVert& v = list->VtxBuffer[list->IdxBuffer[t + 2]];
            // The shadow is black and the cover white, so one corner's red channel tells whose
            // triangle it is.
            if (ImGui::ColorConvertU32ToFloat4(a.col).x < 0.5f) {
                shadowArea +=
                    std::fabs((b.pos.x - a.pos.x) * (v.pos.y - a.pos.y) - (b.pos.y - a.pos.y) * (v.pos.x - a.pos.x)) *
                    0.5f;
            }
        }

        // Each item drawn whole.
        std::vector<UiDrawItem> items;
        UiTree::Collect(items);
        list->_ResetForNewFrame();
        list->PushClipRectFullScreen();
        list->PushTextureID(atlas.TexID);
        for (const UiDrawItem& item : items) {
            renderer.DrawItem(*list, fonts, item);
        }
        GreyImage whole(540, 960);
        whole.Draw(*list, atlas);

        float worst = 0.f;
        for (size_t i = 0; i < whole.value.size(); ++i) {
            // Keeps the largest difference of a single pixel, so a small gap between the band and
            // the cover is not averaged away.
            worst = std::max(worst, std::fabs(drawn.value[i] - whole.value[i]));
        }
        EXPECT_LT(worst, 0.1f); // the cover's anti-aliased sides over the shadow or the background
        if (c.cut) {
            EXPECT_LT(shadowArea, c.extent);
        } else {
            EXPECT_GT(shadowArea, c.extent);
        }
        // Hidden so that the next case draws its own panel alone.
        panel->SetActive(false);
    }
}

TEST_F(UiRendererTest, ConvexFillsAreRetiledWithoutSliversOverTheSamePoints) {
    const ImU32 color = IM_COL32(250, 250, 250, 255);
    struct Case {
        const char* what;
        bool antiAliased;
        bool slivers; // the fan's triangles are long slivers across the shape
        std::function<void(ImDrawList&)> fill;
    };
    const std::vector<Case> cases = {
        {"rounded panel", true, true,
         [&](ImDrawList& l) {
             l.AddRectFilled({35, 105}, {505, 180}, color, 28.f);
         }},
        {"pill", true, true,
         [&](ImDrawList& l) {
             l.AddRectFilled({60, 35}, {155, 80}, color, 22.5f);
         }},
        {"bottom band", true, true,
         [&](ImDrawList& l) {
             l.AddRectFilled({35, 170}, {505, 184}, color, 13.f, ImDrawFlags_RoundCornersBottom);
         }},
        {"coin", true, false,
         [&](ImDrawList& l) {
             l.AddCircleFilled({200, 60}, 30.f, color, 40);
         }},
        {"plain circle", false, false,
         [&](ImDrawList& l) {
             l.AddCircleFilled({200, 60}, 30.f, color, 40);
         }},
    };
    // Inner edges longer than 1.5 times the shape's short side, each counted once: each costs the
    // rasteriser a row of partly covered blocks on both of its sides.
    auto longInnerEdges = [](const ImDrawList& l, int from, int to) {
        float x0 = FLT_MAX, y0 = FLT_MAX, x1 = -FLT_MAX, y1 = -FLT_MAX;
        for (int t = from; t < to; ++t) {
            const ImVec2 p = l.VtxBuffer[l.IdxBuffer[t]].pos;
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        // Measured from the fill's own points: the 470 x 75 panel gives a limit of about 112
        // pixels.
        const float limit = 1.5f * std::min(x1 - x0, y1 - y0);
        std::map<std::pair<ImDrawIdx, ImDrawIdx>, int> sides; // an inner edge has two
        for (int t = from; t < to; t += 3) {
            for (int k = 0; k < 3; ++k) {
                const ImDrawIdx a = l.IdxBuffer[t + k], b = l.IdxBuffer[t + (k + 1) % 3];
                const ImVec2 p = l.VtxBuffer[a].pos, q = l.VtxBuffer[b].pos;
                if (std::hypot(q.x - p.x, q.y - p.y) > limit) {
                    // The smaller index goes first, so the two triangles that run along an edge in
                    // opposite directions count under one key. A count of 1 marks the outline.
                    ++sides[{std::min(a, b), std::max(a, b)}];
                }
            }
        }
        return static_cast<size_t>(
            std::count_if(sides.begin(), sides.end(), [](const auto& e) { return e.second == 2; }));
    };
    // The sign tells which way the triangle turns, so a flipped one shows up as well as a wrong
    // total.
    auto signedArea = [](const ImDrawList& l, int t) {
        const ImVec2 a = l.VtxBuffer[l.IdxBuffer[t]].pos, b = l.VtxBuffer[l.IdxBuffer[t + 1]].pos,
                     c = l.VtxBuffer[l.IdxBuffer[t + 2]].pos;
        return 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    };
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list->_ResetForNewFrame();
        list->PushClipRectFullScreen();
        list->PushTextureID(ImGui::GetIO().Fonts->TexID);
        // The reset restores the list's flags, so this lasts for one case.
        if (!c.antiAliased) {
            list->Flags &= ~ImDrawListFlags_AntiAliasedFill;
        }
        list->AddText({0, 0}, color, "x"); // the fill need not start the list
        const int firstIndex = list->IdxBuffer.Size;
        const int firstVertex = list->VtxBuffer.Size;
        c.fill(*list);
        // RetileConvexFill rewrites the indices in place, so the fan is copied beforehand.
        const std::vector<ImDrawIdx> fan(list->IdxBuffer.begin(), list->IdxBuffer.end());
        // ImGui writes two vertices a point for an anti-aliased fill, one inner and one on the
        // rim, and a single one otherwise.
        const int points = (list->VtxBuffer.Size - firstVertex) / (c.antiAliased ? 2 : 1);
        // A convex shape of n points takes n - 2 triangles, written before those of the rim. The
        // coin's 40 points give 38 triangles, or 114 indices.
        const int fillEnd = firstIndex + 3 * (points - 2);
        const size_t fanLongEdges = longInnerEdges(*list, firstIndex, fillEnd);
        std::vector<double> fanAreas;
        for (int t = firstIndex; t < fillEnd; t += 3) {
            fanAreas.push_back(signedArea(*list, t));
        }

        UiRenderer::RetileConvexFill(*list, firstIndex, firstVertex);
        // The comparisons below walk both buffers with the same offsets, so a change of length
        // ends the test here.
        ASSERT_EQ(list->IdxBuffer.Size, static_cast<int>(fan.size()));
        // What precedes the fill and its anti-aliased rim are as they were.
        EXPECT_TRUE(std::equal(fan.begin(), fan.begin() + firstIndex, list->IdxBuffer.begin()));
        EXPECT_TRUE(std::equal(fan.begin() + fillEnd, fan.end(), list->IdxBuffer.begin() + fillEnd));
        // The same points tiled again: every triangle turns the fan's way and together they cover
        // the fan's area, so nothing overlaps and nothing is left open.
        double fanArea = 0, area = 0;
        for (double a : fanAreas) {
            fanArea += a;
        }
        std::multiset<ImDrawIdx> fanPoints(fan.begin() + firstIndex, fan.begin() + fillEnd);
        std::multiset<ImDrawIdx> usedPoints(list->IdxBuffer.begin() + firstIndex, list->IdxBuffer.begin() + fillEnd);
        // Compared as sets, since a new tiling may use a point more or less often but may not drop
        // or add one.
        EXPECT_EQ(std::set<ImDrawIdx>(fanPoints.begin(), fanPoints.end()),
                  std::set<ImDrawIdx>(usedPoints.begin(), usedPoints.end()));
        for (int t = firstIndex; t < fillEnd; t += 3) {
            const double a = signedArea(*list, t);
            // The product is negative when a triangle turns against the fan. Zero is allowed, for
            // triangles of no area.
            EXPECT_GE(a * fanArea, 0.0);
            area += a;
        }
        EXPECT_NEAR(area, fanArea, std::fabs(fanArea) * 1e-4);
        // Across a panel, a pill or a band, one diagonal at most where the fan had many slivers.
        EXPECT_LE(longInnerEdges(*list, firstIndex, fillEnd), 1u);
        if (c.slivers) {
            // Makes sure that the fan really had the long edges, or the limit above would prove
            // nothing.
            EXPECT_GT(fanLongEdges, 4u);
        }
    }
}

TEST_F(UiRendererTest, OtherShapesAreNotRetiled) {
    const ImU32 color = IM_COL32(250, 250, 250, 255);
    // A plain rectangle, a row of glyph quads and a stroked outline: none is a rounded or
    // many-sided convex fill, so their indices must stay as they are.
    const std::vector<std::function<void(ImDrawList&)>> draws = {
        [&](ImDrawList& l) {
            l.AddRectFilled({10, 10}, {100, 60}, color);
        },
        [&](ImDrawList& l) {
            l.AddText({10, 10}, color, "Sound on");
        },
        [&](ImDrawList& l) {
            l.AddRect({10, 10}, {100, 60}, color, 8.f, 0, 3.f);
        },
    };
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    for (size_t i = 0; i < draws.size(); ++i) {
        SCOPED_TRACE(i);
        list->_ResetForNewFrame();
        list->PushClipRectFullScreen();
        list->PushTextureID(ImGui::GetIO().Fonts->TexID);
        draws[i](*list);
        const std::vector<ImDrawIdx> before(list->IdxBuffer.begin(), list->IdxBuffer.end());
        // The shape opens the list, so both starts are 0.
        UiRenderer::RetileConvexFill(*list, 0, 0);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), list->IdxBuffer.begin()));
    }
}

} // namespace
} // namespace meadow
