#pragma once

#include "engine/math/Math.h"
#include "engine/render/UiFonts.h"
#include "engine/ui/UiTree.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct ImDrawList;
struct ImFont;
struct ImVec2;

namespace meadow {

class Image;
class Text;

// Draws the UI widget tree with ImGui draw lists: images as (rounded) rectangles, circles or
// fill fractions, texts in DejaVu Sans. World-space canvases reach the screen through the given
// view-projection (the main camera's). Coordinates arrive in screen pixels and are scaled to
// ImGui's points by pixelToPoint.
class UiRenderer {
public:
    void Draw(ImDrawList& list, const UiFonts& fonts, const Matrix4* worldViewProjection, float pixelToPoint = 1.f);
    void DrawItem(ImDrawList& list, const UiFonts& fonts, const UiDrawItem& item, float pixelToPoint = 1.f);

    size_t itemsDrawn() const { return _itemsDrawn; }

    // Alpha factor (0..1) for the graphics of world-space canvases, asked once per graphic per
    // Draw; none draws them at full alpha.
    using WorldVisibility = std::function<float(const UiDrawItem&)>;
    void SetWorldVisibility(WorldVisibility visibility) { _worldVisibility = std::move(visibility); }

    enum class Shape { Rect, Rounded, Pill, Ellipse };
    // The outline an image is drawn with, from its sprite name ("circle", "knob" and "dot" are
    // round, "pill" fully rounded, "square" and plain rectangles sharp, other sprites rounded);
    // the joystick's background and handle are always round.
    static Shape ShapeOf(const Image& image);
    // Breaks text into lines no wider than maxWidth (in the font's pixels at the given size);
    // explicit newlines always break. A word longer than a line stands alone.
    static std::vector<std::string> WrapLines(const ImFont& font, float size, const std::string& text, float maxWidth);

    // One line of text at pos (ImGui points), fill over an outline outlineWidth points wide: the
    // outline in one pass from the atlas' outline glyphs, or as eight copies shifted around the
    // text where the atlas has none.
    void AddOutlinedText(ImDrawList& list, const UiFonts& fonts, ImFont& font, float size, ImVec2 pos,
                         unsigned int fill, unsigned int outline, float outlineWidth, const std::string& line);

    // ImGui fills a convex shape as a fan from its first point: long slivers across the shape, and a
    // software rasteriser pays for each sliver's edges block by block. Re-tiles the fill that was
    // added to the list since (firstIndex, firstVertex) as a strip along the shape's longer side, so
    // that every inner edge crosses it the short way. Same points, same covered pixels; the
    // anti-aliased rim stays as it is. A fill of another shape is left alone.
    static void RetileConvexFill(ImDrawList& list, int firstIndex, int firstVertex);

private:
    // True when the next item, opaque and of the same shape, covers all of this one but a band
    // along its bottom, which starts at screen y `from`.
    static bool CoveredAbove(const UiDrawItem& item, const UiDrawItem& next, float& from);
    void DrawBandBelow(ImDrawList& list, const UiDrawItem& item, float from, float scale);
    void DrawImage(ImDrawList& list, const Image& image, const UiDrawItem& item, float scale);
    void DrawText(ImDrawList& list, const UiFonts& fonts, const Text& text, const UiDrawItem& item, float scale);

    // One pass over the outline glyphs of the atlas; false (and nothing drawn) when a glyph has none.
    bool DrawOutline(ImDrawList& list, const UiFonts& fonts, const ImFont& font, float size, ImVec2 pos,
                     unsigned int color, float radius, const std::string& line);

    std::vector<UiDrawItem> _items;
    std::vector<std::pair<const UiFonts::OutlineGlyph*, float>> _outlineRun;
    WorldVisibility _worldVisibility;
    size_t _itemsDrawn = 0;
};

} // namespace meadow
