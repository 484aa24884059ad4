#pragma once

#include "engine/render/UiDrawPass.h"
#include "engine/render/UiFonts.h"

union SDL_Event;
struct ImDrawList;
struct ImGuiContext;

namespace meadow {

class Window;

// The ImGui context with its SDL2 back end and our draw pass, for the UI draw lists and the debug
// overlay. One frame: NewFrame, draw, Render (before the buffers are swapped).
class ImGuiLayer {
public:
    ImGuiLayer() = default;
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    bool Init(Window& window);
    void Shutdown();
    bool initialized() const { return _context != nullptr; }

    // True when ImGui takes the event (the pointer is over an overlay window, or it is typing).
    bool ProcessEvent(const SDL_Event& event);
    void NewFrame();
    void Render();

    const UiFonts& fonts() const { return _fonts; }
    UiDrawPass& drawPass() { return _drawPass; }
    // The list drawn under every ImGui window: the game's UI goes there.
    ImDrawList* backgroundList() const;
    // Screen pixels to ImGui's points (they differ on HiDPI screens).
    float pixelToPoint() const { return _pixelToPoint; }

private:
    // Outline glyphs made while drawing reach the font texture before it is drawn with.
    void UploadChangedFontTexels();
    // The font texture as one channel (glyphs are white).
    void MakeFontTexture();

    ImGuiContext* _context = nullptr;
    Window* _window = nullptr;
    UiFonts _fonts;
    UiDrawPass _drawPass;
    float _pixelToPoint = 1.f;
    unsigned int _fontTexture = 0;
};

} // namespace meadow
