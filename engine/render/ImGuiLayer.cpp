/*
 * Runs ImGui on SDL2 input and a custom OpenGL draw pass, with a font texture that can change
 * while a frame is being built. Init creates the context, and the first NewFrame makes the
 * texture. During Render, texels changed since then are uploaded before the draw pass samples
 * them. NewFrame, Render and backgroundList need a successful Init first, while ProcessEvent and
 * Shutdown do nothing without a context.
 */
#include "engine/render/ImGuiLayer.h"

#include "engine/core/Log.h"
#include "engine/render/Window.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

namespace meadow {

ImGuiLayer::~ImGuiLayer() {
    Shutdown();
}

bool ImGuiLayer::Init(Window& window) {
    // A second call keeps the first window and context, whatever window it is given.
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
    // Either start may fail with the other half not running; Shutdown copes with that partial
    // state and leaves the layer ready for another Init.
    if (!ImGui_ImplSDL2_InitForOpenGL(window.handle(), window.glContext()) || !_drawPass.Init()) {
        Log::Error("ImGuiLayer: back end or draw pass failed to start");
        Shutdown();
        return false;
    }
    io.BackendRendererName = "meadow_ui_draw_pass";
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset; // lists past 64 k vertices
    return true;
}

void ImGuiLayer::Shutdown() {
    if (!_context) {
        return;
    }
    // The calls below work on ImGui's current context, which may be another one by now. The GL
    // texture and the draw pass also need their GL context still alive here.
    ImGui::SetCurrentContext(_context);
    if (_fontTexture) {
        glDeleteTextures(1, &_fontTexture);
        _fontTexture = 0;
    }
    _drawPass.Release();
    ImGui::GetIO().BackendRendererName = nullptr;
    // Null when the SDL2 back end never started, as after a failed Init; its shutdown must then be
    // skipped.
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
    // ImGui sees each event, even those reported as not taken, so its pointer and key state stay
    // current. Keys are withheld from the caller only while text is being typed, not whenever an
    // ImGui window has the focus.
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
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // ImGui::NewFrame needs a built font atlas, so the texture is made before it.
    if (!_fontTexture) {
        MakeFontTexture();
    }
    // A framebuffer scale of 2 gives 0.5: pixel 300 is point 150. A scale of zero falls back to 1
    // to avoid the division.
    _pixelToPoint = io.DisplayFramebufferScale.x > 0.f ? 1.f / io.DisplayFramebufferScale.x : 1.f;
    ImGui::NewFrame();
}

void ImGuiLayer::Render() {
    ImGui::Render();
    UploadChangedFontTexels();
    _drawPass.Draw(*ImGui::GetDrawData());
    _fonts.EndFrame();
}

// Glyphs are white, so one channel holds them: the texture reads it as alpha under white, and
// only the atlas' one-channel copy is kept (4 MB less than RGBA at 1024 x 1024), where outline
// glyphs are written.
void ImGuiLayer::MakeFontTexture() {
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    UiFonts::ReleaseFiles(*io.Fonts);
    if (io.Fonts->TexPixelsRGBA32) {
        IM_FREE(io.Fonts->TexPixelsRGBA32);
        io.Fonts->TexPixelsRGBA32 = nullptr;
    }
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGenTextures(1, &_fontTexture);
    glBindTexture(GL_TEXTURE_2D, _fontTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Rows are tightly packed bytes. With the default alignment of 4, a row 1022 wide would be
    // read as 1024 and the glyphs would come out slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(_fontTexture)));
    _drawPass.SetFontTexture(_fontTexture, io.Fonts->TexUvWhitePixel.x, io.Fonts->TexUvWhitePixel.y);
}

void ImGuiLayer::UploadChangedFontTexels() {
    int x = 0, y = 0, w = 0, h = 0;
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    if (!_fonts.TakeChanged(x, y, w, h) || !atlas.TexPixelsAlpha8 || !_fontTexture) {
        return;
    }
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, _fontTexture);
    // The changed rectangle is cut out of the full atlas, so GL must step a whole atlas row
    // between its lines. In an atlas 1024 wide, x 10 and y 3 start at byte 3 * 1024 + 10 = 3082.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, atlas.TexWidth);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RED, GL_UNSIGNED_BYTE,
                    atlas.TexPixelsAlpha8 + static_cast<size_t>(y) * static_cast<size_t>(atlas.TexWidth) + x);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Unpack settings are global to the GL context; a row length left set would garble later
    // texture uploads.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

ImDrawList* ImGuiLayer::backgroundList() const {
    return ImGui::GetBackgroundDrawList();
}

} // namespace meadow
