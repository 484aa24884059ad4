/*
 * Turns the UI tree's items into ImGui draw-list geometry, in the order they are collected, so
 * later items lie on top. Draw gathers the items, fades world-space ones, then sends each to
 * DrawItem, or to DrawBandBelow when the next item hides all but its lower edge. Images become
 * shapes picked by ShapeOf, and rounded fills are re-tiled right after ImGui writes them. Text is
 * wrapped, aligned and drawn line by line, its outline taken from UiFonts or built from eight
 * shifted copies. Layout is done in pixels and scaled to points as geometry is added.
 */
#include "engine/render/UiRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/UiFonts.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace meadow {

namespace {

ImU32 ToImColor(const Color& c) {
    auto channel = [](float v) { return static_cast<int>(std::lround(Mathf::Clamp01(v) * 255.f)); };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

// Lowers the haystack alone, so the needle has to be given in lower case. The unsigned char
// parameter keeps bytes above 127 valid for tolower.
bool Contains(const std::string& haystack, const char* needle) {
    std::string lower = haystack;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return lower.find(needle) != std::string::npos;
}

// Point at normalised coordinates (y up) of a screen quad given as BL, TL, TR, BR.
Vector2 QuadPoint(const ScreenQuad& q, float u, float v) {
    return q[0] + (q[3] - q[0]) * u + (q[1] - q[0]) * v;
}

// Half a pixel of lean is tolerated. Checking the left and bottom edges is enough for a
// parallelogram, and a quarter turn fails the test.
bool AxisAligned(const ScreenQuad& q) {
    return std::fabs(q[0].x - q[1].x) < 0.5f && std::fabs(q[0].y - q[3].y) < 0.5f;
}

ImVec2 Pt(const Vector2& p, float scale) {
    return {p.x * scale, p.y * scale};
}

// A whole simple image drawn on an axis-aligned quad, or null.
const Image* WholeImage(const UiDrawItem& item) {
    const auto* image = dynamic_cast<const Image*>(item.graphic);
    if (!image || image->type() != Image::Type::Simple || !AxisAligned(item.quad)) {
        return nullptr;
    }
    const Rect f = image->VisibleFraction();
    return f.x == 0.f && f.y == 0.f && f.width == 1.f && f.height == 1.f ? image : nullptr;
}

// Corner radius of a rectangle shape, in screen pixels.
float CornerRadius(UiRenderer::Shape shape, const Rect& r) {
    const float shortSide = std::min(r.width, r.height);
    switch (shape) {
    case UiRenderer::Shape::Rect:
        return 0.f;
    case UiRenderer::Shape::Pill:
        return shortSide * 0.5f;
    default:
        // A fifth of the shorter side, up to 28: a side of 100 gives 20, a side of 200 gives 28.
        return std::min(std::min(shortSide * 0.2f, 28.f), shortSide * 0.5f);
    }
}

// Tiles a convex polygon of n points (point i is vertex first + stride i, index base + stride i) as
// a strip: the two chains from the point at one end of its longer side are walked together, each
// step taking the shorter new inner edge, so that inner edges cross the shape the short way. Any
// such walk tiles a convex polygon; the triangles keep the polygon's turn.
void StripFill(ImDrawIdx* out, const ImDrawVert* first, unsigned int base, unsigned int stride, unsigned int n) {
    float minX = first[0].pos.x, maxX = minX, minY = first[0].pos.y, maxY = minY;
    for (unsigned int i = 1; i < n; ++i) {
        const ImVec2& p = first[stride * i].pos;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Starting at an end of the longer side lets the two chains run along the shape, with the
    // inner edges going across it.
    const bool alongX = maxX - minX >= maxY - minY;
    auto along = [&](unsigned int i) { return alongX ? first[stride * i].pos.x : first[stride * i].pos.y; };
    unsigned int start = 0;
    for (unsigned int i = 1; i < n; ++i) {
        if (along(i) < along(start)) {
            start = i;
        }
    }
    auto distance2 = [&](unsigned int a, unsigned int b) {
        const ImVec2 &p = first[stride * a].pos, &q = first[stride * b].pos;
        return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
    };
    auto next = [n](unsigned int i) { return i + 1 == n ? 0 : i + 1; };
    auto prev = [n](unsigned int i) { return i == 0 ? n - 1 : i - 1; };
    auto emit = [&](unsigned int a, unsigned int b, unsigned int c) {
        out[0] = static_cast<ImDrawIdx>(base + stride * a);
        out[1] = static_cast<ImDrawIdx>(base + stride * b);
        out[2] = static_cast<ImDrawIdx>(base + stride * c);
        out += 3;
    };
    // The chains start together at the first point; the first step makes no triangle yet.
    unsigned int i = start, j = start;
    // i walks forward and j backward until they are neighbours. That takes n - 1 steps, the first
    // without a triangle, so n - 2 triangles are written: six points give four, or 12 indices,
    // exactly the room the fan had.
    while (next(i) != j) {
        const unsigned int ni = next(i), nj = prev(j);
        // The step whose new inner edge is the shorter.
        if (distance2(ni, j) <= distance2(i, nj)) {
            if (i != j) {
                emit(i, ni, j);
            }
            i = ni;
        } else {
            if (i != j) {
                emit(i, nj, j);
            }
            j = nj;
        }
    }
}

// Runs a draw call of a convex fill, then re-tiles what it added.
template <class Fill> void ConvexFill(ImDrawList& list, Fill&& fill) {
    // The buffer sizes are noted first so that what the fill appends can be found afterwards. The
    // callback should add one convex fill to this same list.
    const int firstIndex = list.IdxBuffer.Size;
    const int firstVertex = list.VtxBuffer.Size;
    fill();
    UiRenderer::RetileConvexFill(list, firstIndex, firstVertex);
}

} // namespace

// Rewrites the indices of the fill just appended, in place; vertices and the anti-aliased rim stay
// untouched. A fill whose counts or indices do not match the expected pattern is left alone,
// including one that added nothing.
void UiRenderer::RetileConvexFill(ImDrawList& list, int firstIndex, int firstVertex) {
    const int vertices = list.VtxBuffer.Size - firstVertex;
    const int indices = list.IdxBuffer.Size - firstIndex;
    // ImGui's convex fill of n points: anti-aliased, an inner and an outer vertex a point and the
    // fan's 3 (n - 2) indices before the rim's 6 n; plain, n vertices and the fan alone.
    int n = 0;
    // Twelve anti-aliased points make 24 vertices and 30 + 72 = 102 indices, so n is 12 and the
    // stride 2, which skips the outer vertices. Twelve plain points make 12 vertices and 30
    // indices.
    unsigned int stride = 0;
    if (vertices % 2 == 0 && indices == 3 * (vertices / 2 - 2) + 6 * (vertices / 2)) {
        n = vertices / 2;
        stride = 2;
    } else if (indices == 3 * (vertices - 2)) {
        n = vertices;
        stride = 1;
    }
    if (n < 5) {
        return; // a fan of up to four points has no slivers to spare
    }
    ImDrawIdx* fan = list.IdxBuffer.Data + firstIndex;
    // Read from the fan rather than taken from firstVertex: indices count from the draw command's
    // vertex offset, which need not be the start of the buffer.
    const unsigned int base = fan[0];
    // The fan (0, i - 1, i) over the points, as ImGui writes it; anything else is left as it is.
    for (int i = 2; i < n; ++i) {
        const ImDrawIdx* t = fan + 3 * (i - 2);
        if (t[0] != base || t[1] != base + stride * static_cast<unsigned int>(i - 1) ||
            t[2] != base + stride * static_cast<unsigned int>(i)) {
            return;
        }
    }
    StripFill(fan, list.VtxBuffer.Data + firstVertex, base, stride, static_cast<unsigned int>(n));
}

// The nearest joystick above the image is asked first: its background and handle are ellipses
// whatever their sprite. Otherwise the sprite's name decides, and a name that matches nothing
// gives Rounded.
UiRenderer::Shape UiRenderer::ShapeOf(const Image& image) {
    if (const Transform* parent = image.transform()->parent()) {
        const RectTransform* self = RectTransform::Of(image.gameObject());
        for (const Transform* t = parent; t && self; t = t->parent()) {
            if (const auto* stick = t->gameObject()->GetComponent<FloatingJoystick>()) {
                if (stick->background() == self || stick->handle() == self) {
                    return Shape::Ellipse;
                }
                // The search ends at the nearest joystick, even when the image is neither of its
                // two parts.
                break;
            }
        }
    }
    const std::string& sprite = image.sprite();
    if (sprite.empty() || Contains(sprite, "square") || Contains(sprite, "rect")) {
        return Shape::Rect;
    }
    if (Contains(sprite, "circle") || Contains(sprite, "knob") || Contains(sprite, "dot") ||
        Contains(sprite, "round") || Contains(sprite, "ring")) {
        // A name with "rounded" also contains "round", so it has to be told apart here.
        return Contains(sprite, "rounded") ? Shape::Rounded : Shape::Ellipse;
    }
    if (Contains(sprite, "pill") || Contains(sprite, "capsule")) {
        return Shape::Pill;
    }
    return Shape::Rounded;
}

void UiRenderer::Draw(ImDrawList& list, const UiFonts& fonts, const Matrix4* worldViewProjection, float pixelToPoint) {
    _items.clear();
    _itemsDrawn = 0;
    UiTree::Collect(_items, worldViewProjection);
    // Fading comes before the drawing loop because CoveredAbove looks one item ahead: a cover that
    // has been faded must no longer count as opaque.
    for (UiDrawItem& item : _items) {
        if (_worldVisibility && item.rootCanvas && item.rootCanvas->isWorldSpace() && item.color.a > 0.002f) {
            item.color.a *= Mathf::Clamp01(_worldVisibility(item));
        }
    }
    for (size_t i = 0; i < _items.size(); ++i) {
        const UiDrawItem& item = _items[i];
        float from = 0.f;
        if (i + 1 < _items.size() && CoveredAbove(item, _items[i + 1], from)) {
            DrawBandBelow(list, item, from, pixelToPoint);
            continue;
        }
        DrawItem(list, fonts, item, pixelToPoint);
    }
}

// Tells whether the next item hides this one but for a band at the bottom, and puts the band's top
// into from. Drawing that band alone avoids filling pixels that the cover would paint over.
bool UiRenderer::CoveredAbove(const UiDrawItem& item, const UiDrawItem& next, float& from) {
    // The cover must be practically opaque, and both need the same clipping; otherwise parts of
    // this item could show elsewhere.
    if (item.color.a <= 0.002f || next.color.a < 0.999f || item.clipped != next.clipped ||
        (item.clipped && !(item.clip == next.clip))) {
        return false;
    }
    const Image* image = WholeImage(item);
    const Image* cover = WholeImage(next);
    if (!image || !cover) {
        return false;
    }
    const Shape shape = ShapeOf(*image);
    if (shape == Shape::Ellipse || ShapeOf(*cover) != shape) {
        return false;
    }
    const Rect& a = item.screenRect;
    const Rect& b = next.screenRect;
    // The same shape lowered by less than half its height (a drop shadow): only a band along the
    // bottom shows from under the cover, from the cover's lower corners down.
    const float drop = a.y - b.y;
    if (std::fabs(a.x - b.x) > 0.01f || std::fabs(a.width - b.width) > 0.01f ||
        std::fabs(a.height - b.height) > 0.01f || drop < 1.f || drop > a.height * 0.5f) {
        return false;
    }
    // Starts a pixel above the cover's lower corners, where its sides are still straight. A
    // Rounded cover 60 high and 200 wide at y 100 has radius 12, so from is 147; with a drop of 6
    // the band runs to 166.
    from = b.yMax() - CornerRadius(shape, b) - 1.f;
    return true;
}

// Expects an item that CoveredAbove accepted: the cast below relies on its graphic being an Image.
void UiRenderer::DrawBandBelow(ImDrawList& list, const UiDrawItem& item, float from, float scale) {
    if (item.clipped) {
        if (item.clip.width <= 0.f || item.clip.height <= 0.f) {
            return;
        }
        list.PushClipRect(Pt(item.clip.min(), scale), Pt(item.clip.max(), scale), true);
    }
    const Rect& r = item.screenRect;
    const float radius = CornerRadius(ShapeOf(*static_cast<const Image*>(item.graphic)), r);
    // Corners as the whole shape has them (ImGui keeps a radius under half the shorter side).
    const float rounding = std::min(radius, std::min(r.width, r.height) * 0.5f - 1.f);
    ConvexFill(list, [&] {
        list.AddRectFilled(Pt(Vector2(r.x, from), scale), Pt(r.max(), scale), ToImColor(item.color),
                           std::max(rounding, 0.f) * scale, rounding > 0.f ? ImDrawFlags_RoundCornersBottom : 0);
    });
    ++_itemsDrawn;
    if (item.clipped) {
        list.PopClipRect();
    }
}

void UiRenderer::DrawItem(ImDrawList& list, const UiFonts& fonts, const UiDrawItem& item, float pixelToPoint) {
    if (item.color.a <= 0.002f || !item.graphic) {
        return;
    }
    if (item.clipped) {
        // An empty clip leaves before the push, so pushes and pops stay paired.
        if (item.clip.width <= 0.f || item.clip.height <= 0.f) {
            return;
        }
        list.PushClipRect(Pt(item.clip.min(), pixelToPoint), Pt(item.clip.max(), pixelToPoint), true);
    }
    if (const auto* image = dynamic_cast<const Image*>(item.graphic)) {
        DrawImage(list, *image, item, pixelToPoint);
        ++_itemsDrawn;
    } else if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
        DrawText(list, fonts, *text, item, pixelToPoint);
        ++_itemsDrawn;
    }
    if (item.clipped) {
        list.PopClipRect();
    }
}

void UiRenderer::DrawImage(ImDrawList& list, const Image& image, const UiDrawItem& item, float scale) {
    const ScreenQuad& q = item.quad;
    ImU32 color = ToImColor(item.color);
    Shape shape = ShapeOf(image);

    // Radial fills are built by hand as triangles around the centre; the other images go through
    // the visible part of the quad further down.
    if (image.type() == Image::Type::Filled && image.fillMethod() == Image::FillMethod::Radial360) {
        float amount = Mathf::Clamp01(image.fillAmount());
        if (amount <= 0.f) {
            return;
        }
        // A fan from the centre; screen y grows downward, so growing angles turn clockwise.
        const float originAngles[4] = {Mathf::PI * 0.5f, 0.f, -Mathf::PI * 0.5f, Mathf::PI};
        // The table's angles point down, right, up and left on screen. From index 2, a clockwise
        // amount of 0.25 sweeps from the top to the right in 12 steps of 7.5 degrees.
        float start = originAngles[std::clamp(image.fillOrigin(), 0, 3)];
        float sweep = amount * 2.f * Mathf::PI * (image.fillClockwise() ? 1.f : -1.f);
        Vector2 c = QuadPoint(q, 0.5f, 0.5f);
        Vector2 half = (item.screenRect.size()) * 0.5f;
        int steps = std::max(4, static_cast<int>(std::ceil(48.f * amount)));
        ImDrawListFlags flags = list.Flags;
        list.Flags &= ~ImDrawListFlags_AntiAliasedFill; // no seams between the fan's triangles
        auto edge = [&](float a) {
            Vector2 d(std::cos(a), std::sin(a));
            if (shape != Shape::Ellipse) {
                // Out to the rectangle's border, so a square fills to its corners.
                float k = std::min(half.x / std::max(std::fabs(d.x), 1e-4f), half.y / std::max(std::fabs(d.y), 1e-4f));
                // k is the distance to whichever border the ray meets first. The floor of 1e-4
                // avoids dividing by zero when the ray runs along an axis.
                return c + d * k;
            }
            return c + d * half;
        };
        Vector2 prev = edge(start);
        for (int i = 1; i <= steps; ++i) {
            Vector2 next = edge(start + sweep * static_cast<float>(i) / steps);
            list.AddTriangleFilled(Pt(c, scale), Pt(prev, scale), Pt(next, scale), color);
            prev = next;
        }
        // Put back because the flags belong to the list and would affect whatever is drawn next.
        list.Flags = flags;
        return;
    }

    Rect f = image.VisibleFraction();
    if (f.width <= 0.f || f.height <= 0.f) {
        return;
    }
    ScreenQuad part = {QuadPoint(q, f.xMin(), f.yMin()), QuadPoint(q, f.xMin(), f.yMax()),
                       QuadPoint(q, f.xMax(), f.yMax()), QuadPoint(q, f.xMax(), f.yMin())};
    // A turned image is drawn as a plain quad, whatever its shape.
    if (!AxisAligned(part)) {
        list.AddQuadFilled(Pt(part[0], scale), Pt(part[1], scale), Pt(part[2], scale), Pt(part[3], scale), color);
        return;
    }
    // The quad starts at its bottom left, which has the larger y on screen, so the corners are
    // sorted per axis.
    Vector2 lo = glm::min(glm::min(part[0], part[1]), glm::min(part[2], part[3]));
    Vector2 hi = glm::max(glm::max(part[0], part[1]), glm::max(part[2], part[3]));
    // The rounding belongs to the whole image, so a filled bar keeps its full-size corners.
    switch (shape) {
    case Shape::Rect:
        list.AddRectFilled(Pt(lo, scale), Pt(hi, scale), color);
        break;
    case Shape::Rounded:
    case Shape::Pill: {
        // A Rounded bar 200 by 20 has radius 4; filled to a width of 5 it is held to 2.5, so the
        // two corners still fit side by side.
        const float radius = std::min(CornerRadius(shape, item.screenRect), std::min(hi.x - lo.x, hi.y - lo.y) * 0.5f);
        ConvexFill(list, [&] { list.AddRectFilled(Pt(lo, scale), Pt(hi, scale), color, radius * scale); });
        break;
    }
    case Shape::Ellipse: {
        Vector2 c = (lo + hi) * 0.5f;
        Vector2 r = (hi - lo) * 0.5f;
        // One segment for every two pixels of the larger radius, within limits: 20 gives 16, 60
        // gives 30, 200 gives 64.
        int segments = std::clamp(static_cast<int>(std::max(r.x, r.y) * 0.5f), 16, 64);
        ConvexFill(list, [&] {
            if (std::fabs(r.x - r.y) < 0.5f) {
                list.AddCircleFilled(Pt(c, scale), r.x * scale, color, segments);
            } else {
                for (int i = 0; i < segments; ++i) {
                    // With y downward, growing angles run clockwise, the turn ImGui's anti-aliased
                    // fill expects. The last point stops short of the first, so none is doubled.
                    float a = 2.f * Mathf::PI * i / segments;
                    list.PathLineTo(Pt(c + Vector2(std::cos(a) * r.x, std::sin(a) * r.y), scale));
                }
                list.PathFillConvex(color);
            }
        });
        break;
    }
    }
}

// Breaks at newlines, then greedily at spaces. If "one two" fits and "one two three" does not, the
// lines are "one two" and "three". A maxWidth of zero or less turns wrapping off.
std::vector<std::string> UiRenderer::WrapLines(const ImFont& font, float size, const std::string& text,
                                               float maxWidth) {
    std::vector<std::string> lines;
    auto width = [&](const std::string& s) { return font.CalcTextSizeA(size, FLT_MAX, 0.f, s.c_str()).x; };
    size_t start = 0;
    // The <= lets a trailing newline yield a last empty line, and empty text yield one empty line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string line;
        size_t i = 0;
        while (i < paragraph.size()) {
            size_t j = paragraph.find(' ', i);
            std::string word = paragraph.substr(i, j == std::string::npos ? std::string::npos : j - i);
            std::string candidate = line.empty() ? word : line + " " + word;
            // A word wider than the limit is not broken; it stands on a line of its own, since an
            // empty line accepts whatever comes.
            if (!line.empty() && maxWidth > 0.f && width(candidate) > maxWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            if (j == std::string::npos) {
                break;
            }
            i = j + 1;
        }
        lines.push_back(line);
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

void UiRenderer::DrawText(ImDrawList& list, const UiFonts& fonts, const Text& text, const UiDrawItem& item,
                          float scale) {
    if (text.text().empty()) {
        return;
    }
    float pixelSize = text.fontSize() * item.pixelsPerUnit;
    if (pixelSize < 1.f) {
        return;
    }
    ImFont* font = fonts.Get(text.bold(), pixelSize);
    if (!font) {
        return;
    }
    const Rect& r = item.screenRect;
    // A little slack keeps a label that was sized to its text from wrapping.
    std::vector<std::string> lines = WrapLines(*font, pixelSize, text.text(), r.width * 1.02f + 1.f);
    float lineHeight = pixelSize * 1.15f;
    float blockHeight = lineHeight * static_cast<float>(lines.size());
    float hx = HorizontalFraction(text.alignment());
    float vy = VerticalFraction(text.alignment());
    // With size 20, two lines take 46; in a rectangle 100 high and vy at 0.5 the block starts 27
    // down. A block too tall gives a negative offset and spills out by the same fraction.
    float top = r.y + (r.height - blockHeight) * vy;

    ImU32 color = ToImColor(item.color);
    Color outline = text.outlineColor();
    // The outline fades along with the item.
    outline.a *= item.color.a;
    ImU32 outlineColor = ToImColor(outline);
    float outlinePx = text.outlineWidth() * item.pixelsPerUnit;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) {
            continue;
        }
        float w = font->CalcTextSizeA(pixelSize, FLT_MAX, 0.f, line.c_str()).x;
        Vector2 at(r.x + (r.width - w) * hx,
                   top + lineHeight * static_cast<float>(i) + (lineHeight - pixelSize) * 0.5f);
        if (text.outline() && outlinePx > 0.f) {
            AddOutlinedText(list, fonts, *font, pixelSize * scale, Pt(at, scale), color, outlineColor,
                            outlinePx * scale, line);
        } else {
            list.AddText(font, pixelSize * scale, Pt(at, scale), color, line.c_str());
        }
    }
}

// The outline goes in before the fill, so the fill covers its inner part. When DrawOutline
// refuses, eight copies of the whole line, an eighth of a turn apart, take its place.
void UiRenderer::AddOutlinedText(ImDrawList& list, const UiFonts& fonts, ImFont& font, float size, ImVec2 pos,
                                 unsigned int fill, unsigned int outline, float outlineWidth, const std::string& line) {
    // The width is turned into the baked font's pixels: 2 points around text of size 22 drawn from
    // a 44 font is a radius of 4.
    if (!DrawOutline(list, fonts, font, size, pos, outline, outlineWidth * font.FontSize / size, line)) {
        for (int k = 0; k < 8; ++k) {
            const float a = Mathf::PI * 0.25f * static_cast<float>(k);
            const ImVec2 o(pos.x + std::cos(a) * outlineWidth, pos.y + std::sin(a) * outlineWidth);
            list.AddText(&font, size, o, outline, line.c_str());
        }
    }
    list.AddText(&font, size, pos, fill, line.c_str());
}

// Returns true when nothing needs drawing as well as on success. False means the list is
// untouched, because quads are added after every glyph has been found; the caller can then draw
// copies without doubling the outline.
bool UiRenderer::DrawOutline(ImDrawList& list, const UiFonts& fonts, const ImFont& font, float size, ImVec2 pos,
                             unsigned int color, float radius, const std::string& line) {
    if ((color & IM_COL32_A_MASK) == 0) {
        return true;
    }
    // Placed as ImFont::RenderText places the fill's glyphs.
    const float x0 = std::floor(pos.x);
    const float y = std::floor(pos.y);
    const float k = size / font.FontSize;
    // What lies outside the clip rectangle is left out, as the fill's glyphs are.
    const ImVec2 clipMin = list.GetClipRectMin();
    const ImVec2 clipMax = list.GetClipRectMax();
    // Two more than the radius covers the padding of an outline glyph, which is the radius rounded
    // up plus one texel.
    const float reach = (radius + 2.f) * k;
    if (y + size + reach < clipMin.y || y - reach > clipMax.y) {
        return true;
    }
    float x = x0;
    _outlineRun.clear();
    const char* s = line.c_str();
    const char* end = s + line.size();
    while (s < end) {
        unsigned int c = static_cast<unsigned char>(*s);
        if (c < 0x80) {
            ++s;
        } else {
            s += ImTextCharFromUtf8(&c, s, end);
            if (c == 0) {
                break;
            }
        }
        if (c < 32) {
            continue;
        }
        // May return the font's fallback glyph, so Outline is asked for the glyph's own codepoint
        // rather than for c.
        const ImFontGlyph* glyph = font.FindGlyph(static_cast<ImWchar>(c));
        if (!glyph) {
            continue;
        }
        // A glyph outside the clip still advances the pen but asks for no outline, so it uses none
        // of the frame's allowance for new ones.
        if (glyph->Visible && x + glyph->X1 * k + reach >= clipMin.x && x + glyph->X0 * k - reach <= clipMax.x) {
            const UiFonts::OutlineGlyph* outline = fonts.Outline(font, radius, glyph->Codepoint);
            // Outlines made so far stay cached, so a refused line can succeed later: of 40 new
            // glyphs, 32 are made in this frame and 8 in the next, if the region has room.
            if (!outline) {
                return false;
            }
            _outlineRun.push_back({outline, x});
        }
        x += glyph->AdvanceX * k;
    }
    const int n = static_cast<int>(_outlineRun.size());
    // The quads below write straight into this reservation, so its counts must match exactly. No
    // texture is set here: the list's current one has to be the font atlas.
    list.PrimReserve(n * 6, n * 4);
    for (const auto& [g, gx] : _outlineRun) {
        list.PrimRectUV(ImVec2(gx + g->x0 * k, y + g->y0 * k), ImVec2(gx + g->x1 * k, y + g->y1 * k),
                        ImVec2(g->u0, g->v0), ImVec2(g->u1, g->v1), color);
    }
    return true;
}

} // namespace meadow
