#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

struct SDL_Window;
union SDL_Event;

namespace meadow {

struct WindowConfig {
    int width = 540; // window size in screen points; the drawable may be larger on HiDPI screens
    int height = 960;
    std::string title = "meadow";
    bool resizable = true;
    bool vsync = true; // swaps wait for the display's refresh where the driver offers it
    bool hidden = false;
    int multisamples = 0; // 0 keeps the software rasteriser fast
};

// The SDL2 window with its OpenGL 3.3 core context (through GLEW). PollEvents feeds keys, the
// mouse and touches to Input and reports focus changes and close requests; a close is always
// preceded by a loss of focus, so that every component saves before the app quits.
class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False (and a log line) when no window or GL 3.3 context can be had.
    bool Open(const WindowConfig& config);
    void Close();
    bool isOpen() const { return _window != nullptr; }

    // Starts the input frame (InputFeed::BeginFrame) and feeds the pending events.
    void PollEvents();
    void SwapBuffers();

    bool closeRequested() const { return _closeRequested; }
    void ClearCloseRequest() { _closeRequested = false; }
    bool hasFocus() const { return _hasFocus; }
    // Whether the driver took the request for swaps that wait for the display's refresh.
    bool vsync() const { return _vsync; }
    // The refresh rate of the window's display in Hz; 0 when the system does not tell.
    int refreshRate() const;

    // Window size in points and drawable size in pixels (they differ on HiDPI screens).
    int width() const { return _width; }
    int height() const { return _height; }
    int drawableWidth() const { return _drawableWidth; }
    int drawableHeight() const { return _drawableHeight; }

    SDL_Window* handle() const { return _window; }
    void* glContext() const { return _context; }

    std::function<void(bool hasFocus)> onFocusChanged;
    std::function<void()> onCloseRequested;
    std::function<void(int drawableWidth, int drawableHeight)> onResized;
    // Sees every event first (the debug overlay); returning true keeps it from the game's input.
    std::function<bool(const SDL_Event&)> eventFilter;

private:
    void Handle(const SDL_Event& event);
    void SetFocus(bool hasFocus);
    void LoseFocusForClose();
    void RefreshSize();
    int FingerId(int64_t sdlFinger, bool allocate);

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _closeRequested = false;
    bool _hasFocus = true;
    bool _vsync = false;
    int _width = 0;
    int _height = 0;
    int _drawableWidth = 0;
    int _drawableHeight = 0;
    std::unordered_map<int64_t, int> _fingers;
};

} // namespace meadow
