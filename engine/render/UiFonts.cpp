/*
 * Bakes a regular and a bold face at several sizes into an ImGui atlas, and writes outline glyphs
 * into a reserved rectangle of it while text is drawn. Load has to run before the atlas is built;
 * ReleaseFiles may follow the build. During a frame Outline answers from its cache or makes the
 * glyph, widening a changed rectangle that TakeChanged hands over for upload. EndFrame comes after
 * the frame is drawn, since it may empty the cache that Outline's pointers lead into.
 */
#include "engine/render/UiFonts.h"

#include "engine/core/Log.h"
#include "engine/math/Math.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace meadow {

namespace {

constexpr float OVERLAY_SIZE = 15.f;
constexpr float SIZES[] = {22.f, 44.f, 88.f};

std::string FindFont(const char* systemPath) {
    if (std::filesystem::exists(systemPath)) {
        return systemPath;
    }
    // A copy shipped with the game's assets, for systems without the font package.
    std::string local =
        std::string(MEADOW_ASSETS_DIR) + "/fonts/" + std::filesystem::path(systemPath).filename().string();
    return std::filesystem::exists(local) ? local : std::string();
}

} // namespace

// Also empties the outline cache, whose keys and texel positions belong to the atlas of the
// previous call.
bool UiFonts::Load(ImFontAtlas& atlas) {
    _regular.clear();
    _bold.clear();
    _outlines.clear();
    _shelf = {};
    _regionFull = false;
    _madeThisFrame = 0;
    _changedMaxX = -1;
    _atlas = &atlas;
    _region = atlas.AddCustomRectRegular(OUTLINE_REGION_WIDTH, OUTLINE_REGION_HEIGHT);
    std::string regular = FindFont(REGULAR_PATH);
    std::string bold = FindFont(BOLD_PATH);
    if (regular.empty()) {
        Log::Warning("UiFonts: DejaVu Sans not found; using the built-in font");
        _overlay = atlas.AddFontDefault();
        _regular.push_back({13.f, _overlay});
        _bold = _regular;
        return false;
    }
    if (bold.empty()) {
        bold = regular;
    }
    ImFontConfig config;
    config.OversampleH = 1; // the atlas stays small; sizes are baked close to their use instead
    config.OversampleV = 1;
    config.PixelSnapH = true;
    // Every text of the game is ASCII; baking Latin-1 as well doubled the atlas' start-up work.
    static const ImWchar ascii[] = {0x0020, 0x007E, 0};
    // ImGui keeps this pointer and reads the ranges when the atlas is built, so the array must
    // outlive the call.
    config.GlyphRanges = ascii;
    _overlay = atlas.AddFontFromFileTTF(regular.c_str(), OVERLAY_SIZE, &config);
    for (float size : SIZES) {
        _regular.push_back({size, atlas.AddFontFromFileTTF(regular.c_str(), size, &config)});
        _bold.push_back({size, atlas.AddFontFromFileTTF(bold.c_str(), size, &config)});
    }
    return true;
}

void UiFonts::ReleaseFiles(ImFontAtlas& atlas) {
    for (ImFontConfig& config : atlas.ConfigData) {
        if (config.FontData && config.FontDataOwnedByAtlas) {
            IM_FREE(config.FontData);
        }
        // Cleared so that the atlas, which frees the files it owns in its own clean-up, does not
        // free them again.
        config.FontData = nullptr;
        config.FontDataSize = 0;
    }
}

ImFont* UiFonts::Get(bool bold, float pixelSize) const {
    const std::vector<Baked>& list = bold ? _bold : _regular;
    if (list.empty()) {
        return nullptr;
    }
    // The sizes rise, so the first match is the smallest. Five percent of upscaling is accepted: a
    // wanted 23 needs 21.85 and gets 22, a wanted 24 needs 22.8 and gets 44.
    for (const Baked& b : list) {
        if (b.size >= pixelSize * 0.95f) {
            return b.font;
        }
    }
    return list.back().font;
}

const UiFonts::OutlineGlyph* UiFonts::Outline(const ImFont& font, float radius, unsigned int codepoint) const {
    // Nearly equal radii share one cached glyph: 2.51 gives 40.16, is kept as 40 and drawn as 2.5.
    const int sixteenths = static_cast<int>(std::lround(radius * 16.f));
    if (sixteenths <= 0 || radius > MAX_OUTLINE_RADIUS || !_atlas || _region < 0 || font.ContainerAtlas != _atlas) {
        return nullptr;
    }
    const Key key{&font, sixteenths, codepoint};
    // Looked up before the limits below, so a glyph already made is still returned when the region
    // is full.
    if (auto it = _outlines.find(key); it != _outlines.end()) {
        return &it->second;
    }
    ImFontAtlas& atlas = *_atlas;
    const ImFontAtlasCustomRect* region = atlas.GetCustomRectByIndex(_region);
    const ImFontGlyph* glyph = font.FindGlyphNoFallback(static_cast<ImWchar>(codepoint));
    if (_regionFull || _madeThisFrame >= MAX_OUTLINES_PER_FRAME || !region->IsPacked() || !atlas.TexPixelsAlpha8 ||
        !glyph || !glyph->Visible) {
        return nullptr;
    }
    const int stride = atlas.TexWidth;
    const int sx = static_cast<int>(std::lround(glyph->U0 * static_cast<float>(atlas.TexWidth)));
    const int sy = static_cast<int>(std::lround(glyph->V0 * static_cast<float>(atlas.TexHeight)));
    const int sw = static_cast<int>(std::lround((glyph->U1 - glyph->U0) * static_cast<float>(atlas.TexWidth)));
    const int sh = static_cast<int>(std::lround((glyph->V1 - glyph->V0) * static_cast<float>(atlas.TexHeight)));
    if (sw <= 0 || sh <= 0) {
        return nullptr;
    }
    // Baked pixels per texel (one unless the font is oversampled).
    const float ux = (glyph->X1 - glyph->X0) / static_cast<float>(sw);
    const float uy = (glyph->Y1 - glyph->Y0) / static_cast<float>(sh);
    const float r = static_cast<float>(sixteenths) / 16.f / ux;
    // The copies reach r beyond the box, and the bilinear samples one texel more.
    const int pad = static_cast<int>(std::ceil(r)) + 1;
    // With r at 2.5 the pad is 4, and a glyph of 10 by 14 texels gets a cell of 18 by 22.
    const int cw = sw + 2 * pad;
    const int ch = sh + 2 * pad;
    // Shelves with a texel between cells, so that filtering never reaches a neighbour.
    if (_shelf.x + cw > region->Width) {
        _shelf = {0, _shelf.y + _shelf.height + 1, 0};
    }
    if (cw > region->Width || _shelf.y + ch > region->Height) {
        if (!_overflowed) {
            Log::Info("UiFonts: the font atlas' outline region is full; it starts over with the next frame");
        }
        // Nothing new is made until EndFrame; starting over now would overwrite texels that quads
        // of this frame already use.
        _regionFull = true;
        _overflowed = true;
        return nullptr;
    }
    ++_madeThisFrame;
    const int cx = region->X + _shelf.x;
    const int cy = region->Y + _shelf.y;
    _shelf.x += cw + 1;
    _shelf.height = std::max(_shelf.height, ch);

    // The glyph with a border of zeros wide enough for every shifted sample.
    const int border = 2 * pad;
    // The border is twice the pad because a cell texel lies up to pad outside the glyph and its
    // sample further still: with r 2.5 and pad 4, column 0 reads 0 - 4 - 3 + 8 = 1.
    const int bw = sw + 2 * border;
    std::vector<float> source(static_cast<size_t>(bw * (sh + 2 * border)), 0.f);
    for (int j = 0; j < sh; ++j) {
        for (int i = 0; i < sw; ++i) {
            source[static_cast<size_t>((j + border) * bw + i + border)] =
                static_cast<float>(atlas.TexPixelsAlpha8[(sy + j) * stride + sx + i]) / 255.f;
        }
    }
    // A copy shifted by d shows at texel (i, j) the glyph sampled at (i, j) - d: the same whole
    // texel step and the same bilinear weights everywhere.
    struct Shift {
        int di, dj;
        float w00, w10, w01, w11;
    };
    Shift shifts[8];
    for (int k = 0; k < 8; ++k) {
        const float a = Mathf::PI * 0.25f * static_cast<float>(k);
        const float x = -std::cos(a) * r;
        const float y = -std::sin(a) * r * ux / uy;
        // Floor rather than a cast keeps the weights between 0 and 1 for negative offsets: -2.5
        // gives step -3 and weight 0.5.
        const float fx = std::floor(x);
        const float fy = std::floor(y);
        const float tx = x - fx;
        const float ty = y - fy;
        shifts[k] = {static_cast<int>(fx), static_cast<int>(fy), (1.f - tx) * (1.f - ty),
                     tx * (1.f - ty),      (1.f - tx) * ty,      tx * ty};
    }
    for (int j = 0; j < ch; ++j) {
        for (int i = 0; i < cw; ++i) {
            // Each copy blended over the others leaves this much uncovered.
            float uncovered = 1.f;
            for (const Shift& sh8 : shifts) {
                const float* p =
                    &source[static_cast<size_t>((j - pad + sh8.dj + border) * bw + i - pad + sh8.di + border)];
                // Two copies that each cover half leave 0.5 * 0.5 = 0.25, so the alpha is 0.75,
                // stored as 191.
                uncovered *= 1.f - (p[0] * sh8.w00 + p[1] * sh8.w10 + p[bw] * sh8.w01 + p[bw + 1] * sh8.w11);
            }
            const auto alpha = static_cast<unsigned char>(std::lround(Mathf::Clamp01(1.f - uncovered) * 255.f));
            const size_t texel =
                static_cast<size_t>(cy + j) * static_cast<size_t>(stride) + static_cast<size_t>(cx + i);
            atlas.TexPixelsAlpha8[texel] = alpha;
            // When the atlas also holds RGBA pixels, both copies must agree, whichever of them is
            // uploaded.
            if (atlas.TexPixelsRGBA32) {
                atlas.TexPixelsRGBA32[texel] = IM_COL32(255, 255, 255, alpha);
            }
        }
    }
    // A maximum below the minimum means no change yet. TakeChanged resets just the x bounds, so
    // here all four are set.
    if (_changedMaxX < _changedMinX) {
        _changedMinX = cx;
        _changedMinY = cy;
        _changedMaxX = cx + cw;
        _changedMaxY = cy + ch;
    } else {
        _changedMinX = std::min(_changedMinX, cx);
        _changedMinY = std::min(_changedMinY, cy);
        _changedMaxX = std::max(_changedMaxX, cx + cw);
        _changedMaxY = std::max(_changedMaxY, cy + ch);
    }

    const float padX = static_cast<float>(pad) * ux;
    const float padY = static_cast<float>(pad) * uy;
    OutlineGlyph out{glyph->X0 - padX,
                     glyph->Y0 - padY,
                     glyph->X1 + padX,
                     glyph->Y1 + padY,
                     static_cast<float>(cx) * atlas.TexUvScale.x,
                     static_cast<float>(cy) * atlas.TexUvScale.y,
                     static_cast<float>(cx + cw) * atlas.TexUvScale.x,
                     static_cast<float>(cy + ch) * atlas.TexUvScale.y};
    // Map entries do not move when others are added, so the pointer holds until EndFrame or Load
    // clears the map.
    return &_outlines.emplace(key, out).first->second;
}

// Leaves the changed rectangle alone, so texels not yet fetched through TakeChanged are still
// reported.
void UiFonts::EndFrame() {
    _madeThisFrame = 0;
    if (_regionFull) {
        _outlines.clear();
        _shelf = {};
        _regionFull = false;
    }
}

// Reporting also empties the rectangle, so the caller must upload what it gets; it may span
// unchanged texels between two cells.
bool UiFonts::TakeChanged(int& x, int& y, int& width, int& height) const {
    if (_changedMaxX < _changedMinX) {
        return false;
    }
    x = _changedMinX;
    y = _changedMinY;
    width = _changedMaxX - _changedMinX;
    height = _changedMaxY - _changedMinY;
    _changedMaxX = -1;
    _changedMinX = 0;
    return true;
}

} // namespace meadow
