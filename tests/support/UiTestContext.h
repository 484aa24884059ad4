#pragma once

#include "engine/render/UiFonts.h"

#include <imgui.h>

namespace meadow::test {

// An ImGui context for a 540 x 960 screen with the game's fonts in a built atlas and no GL, set up
// as the window does it: the atlas holds one channel and its font files are let go once it is
// built. The caller sets the texture id, begins the frame and destroys the context.
inline ImGuiContext* CreateUiTestContext(UiFonts& fonts) {
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(540.f, 960.f);
    fonts.Load(*io.Fonts);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    UiFonts::ReleaseFiles(*io.Fonts);
    return context;
}

} // namespace meadow::test
