#include "engine/render/UiFonts.h"

#include "engine/core/Log.h"

#include <imgui.h>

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

bool UiFonts::Load(ImFontAtlas& atlas) {
    _regular.clear();
    _bold.clear();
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
    config.GlyphRanges = ascii;
    _overlay = atlas.AddFontFromFileTTF(regular.c_str(), OVERLAY_SIZE, &config);
    for (float size : SIZES) {
        _regular.push_back({size, atlas.AddFontFromFileTTF(regular.c_str(), size, &config)});
        _bold.push_back({size, atlas.AddFontFromFileTTF(bold.c_str(), size, &config)});
    }
    return true;
}

ImFont* UiFonts::Get(bool bold, float pixelSize) const {
    const std::vector<Baked>& list = bold ? _bold : _regular;
    if (list.empty()) {
        return nullptr;
    }
    for (const Baked& b : list) {
        if (b.size >= pixelSize * 0.95f) {
            return b.font;
        }
    }
    return list.back().font;
}

} // namespace meadow
