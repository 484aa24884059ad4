#include "engine/render/ImGuiLayer.h"

#include "engine/core/Log.h"
#include "engine/render/Window.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

namespace meadow {

ImGuiLayer::~ImGuiLayer() {
    Shutdown();
}

bool ImGuiLayer::Init(Window& window) {
    if (_context) {
        return true;
    }
    _window = &window;
    _context = ImGui::CreateContext();
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // no imgui.ini next to the game
    io.LogFilename = nullptr;
    _fonts.Load(*io.Fonts);
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 6.f;
    ImGui::GetStyle().Alpha = 0.95f;
    if (!ImGui_ImplSDL2_InitForOpenGL(window.handle(), window.glContext()) ||
        !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        Log::Error("ImGuiLayer: back ends failed to start");
        Shutdown();
        return false;
    }
    return true;
}

void ImGuiLayer::Shutdown() {
    if (!_context) {
        return;
    }
    ImGui::SetCurrentContext(_context);
    if (ImGui::GetIO().BackendRendererUserData) {
        ImGui_ImplOpenGL3_Shutdown();
    }
    if (ImGui::GetIO().BackendPlatformUserData) {
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext(_context);
    _context = nullptr;
    _window = nullptr;
}

bool ImGuiLayer::ProcessEvent(const SDL_Event& event) {
    if (!_context) {
        return false;
    }
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
        return io.WantTextInput;
    default:
        return false;
    }
}

void ImGuiLayer::NewFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // The first frame uploads the font atlas; its pixels (5 MB as alpha and RGBA) are the driver's
    // from then on. The glyphs stay, and an upload asked again builds the pixels again.
    if (io.Fonts->TexID && io.Fonts->TexPixelsAlpha8) {
        io.Fonts->ClearTexData();
    }
    _pixelToPoint = io.DisplayFramebufferScale.x > 0.f ? 1.f / io.DisplayFramebufferScale.x : 1.f;
    ImGui::NewFrame();
}

void ImGuiLayer::Render() {
    ImGui::Render();
    UploadChangedFontTexels();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    _fonts.EndFrame();
}

void ImGuiLayer::UploadChangedFontTexels() {
    int x = 0, y = 0, w = 0, h = 0;
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    if (!_fonts.TakeChanged(x, y, w, h) || !atlas.TexPixelsRGBA32 || !atlas.TexID) {
        return;
    }
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(atlas.TexID)));
    glPixelStorei(GL_UNPACK_ROW_LENGTH, atlas.TexWidth);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                    atlas.TexPixelsRGBA32 + static_cast<size_t>(y) * static_cast<size_t>(atlas.TexWidth) + x);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

ImDrawList* ImGuiLayer::backgroundList() const {
    return ImGui::GetBackgroundDrawList();
}

} // namespace meadow
