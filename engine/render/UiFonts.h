#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace meadow {

// DejaVu Sans, regular and bold, baked at a few sizes into the ImGui font atlas; text is drawn
// from the nearest baked size at or above the wanted one, scaled down.
//
// Outlined text is drawn in one pass: the outline of a glyph at a radius (in the baked font's
// pixels) is the coverage its eight copies shifted by the radius around it leave once blended
// over each other. Such outline glyphs are made on first use into a region of the atlas reserved
// at Load; the changed part of the atlas is taken up by the texture before the next draw.
class UiFonts {
public:
    static constexpr const char* REGULAR_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* BOLD_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // The region fits in the rows the fonts leave free, so the atlas stays 1024 x 1024.
    static constexpr int OUTLINE_REGION_WIDTH = 768;
    static constexpr int OUTLINE_REGION_HEIGHT = 512;
    // Outline glyphs made in one frame at most; the rest of the frame's text draws in copies.
    static constexpr int MAX_OUTLINES_PER_FRAME = 32;
    // Wider outlines are left to the eight copies.
    static constexpr float MAX_OUTLINE_RADIUS = 12.f;

    // Adds the fonts to the atlas (before it is built). The first font added is the overlay's
    // default. Without the font files the atlas's built-in font stands in (and a warning is logged).
    bool Load(ImFontAtlas& atlas);
    bool loaded() const { return !_regular.empty(); }
    // Once the atlas is built its fonts no longer read their files, of which the atlas holds a
    // copy for every size (5 MB for these seven): they are let go. The atlas cannot be built
    // again after this; Load adds the fonts anew.
    static void ReleaseFiles(ImFontAtlas& atlas);

    ImFont* Get(bool bold, float pixelSize) const;
    ImFont* overlay() const { return _overlay; }

    // A glyph's outline quad relative to the pen position, in the font's baked pixels, and its
    // place in the atlas.
    struct OutlineGlyph {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
    };
    // The outline of one glyph of a font of this atlas, made on first use; null when it cannot be
    // had (no atlas pixels, a radius out of range, the region full): the caller then draws the
    // eight copies. Radii are kept to a sixteenth of a baked pixel.
    const OutlineGlyph* Outline(const ImFont& font, float radius, unsigned int codepoint) const;
    // The part of the atlas changed since the last call, in texels; false when nothing changed.
    bool TakeChanged(int& x, int& y, int& width, int& height) const;
    // After a frame is drawn: a region that filled up during it starts over, and the next frame
    // makes the outlines it draws anew.
    void EndFrame();

private:
    struct Baked {
        float size;
        ImFont* font;
    };
    struct Shelf {
        int x = 0, y = 0, height = 0;
    };
    std::vector<Baked> _regular;
    std::vector<Baked> _bold;
    ImFont* _overlay = nullptr;
    ImFontAtlas* _atlas = nullptr;
    int _region = -1; // the atlas' custom rectangle holding the outlines

    // The outline cache fills as text is drawn; it does not change what the fonts are.
    struct Key {
        const ImFont* font;
        int radius16; // sixteenths of a baked pixel
        unsigned int codepoint;
        bool operator<(const Key& o) const {
            if (font != o.font) {
                return std::less<const ImFont*>()(font, o.font);
            }
            return radius16 != o.radius16 ? radius16 < o.radius16 : codepoint < o.codepoint;
        }
    };
    mutable std::map<Key, OutlineGlyph> _outlines;
    mutable Shelf _shelf;
    mutable bool _regionFull = false;
    mutable bool _overflowed = false; // once, for the log
    mutable int _madeThisFrame = 0;
    mutable int _changedMinX = 0, _changedMinY = 0, _changedMaxX = -1, _changedMaxY = -1;
};

} // namespace meadow
