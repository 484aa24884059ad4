#pragma once

#include <string>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace meadow {

// DejaVu Sans, regular and bold, baked at a few sizes into the ImGui font atlas; text is drawn
// from the nearest baked size at or above the wanted one, scaled down.
class UiFonts {
public:
    static constexpr const char* REGULAR_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* BOLD_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // Adds the fonts to the atlas (before it is built). The first font added is the overlay's
    // default. Without the font files the atlas's built-in font stands in (and a warning is logged).
    bool Load(ImFontAtlas& atlas);
    bool loaded() const { return !_regular.empty(); }

    ImFont* Get(bool bold, float pixelSize) const;
    ImFont* overlay() const { return _overlay; }

private:
    struct Baked {
        float size;
        ImFont* font;
    };
    std::vector<Baked> _regular;
    std::vector<Baked> _bold;
    ImFont* _overlay = nullptr;
};

} // namespace meadow
