/*
 * Opens one SDL window with an OpenGL 3.3 core context and turns SDL's events into engine input
 * and window callbacks. Open must succeed before there is anything to draw on, and Close undoes
 * it, as does the destructor. Each PollEvents call starts a new input frame, then drains SDL's
 * queue through Handle, which routes keys, pointers and the pad to InputFeed and focus, size and
 * close events to the window's own state. The window size in points and the drawable size in
 * pixels, kept by RefreshSize, give the scale that brings mouse positions into the pixels used for
 * touches and for Input's screen size.
 */
#include "engine/render/Window.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>

namespace meadow {

namespace {

// Letters, digits and F-keys are mapped by their offset in SDL's consecutive codes, so the
// matching entries of Key must stay consecutive and in the same order: SDLK_c is 2 past SDLK_a and
// becomes Key::A + 2. Codes without a match give Key::None, which Handle drops.
Key MapKey(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    }
    if (code >= SDLK_0 && code <= SDLK_9) {
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (code - SDLK_0));
    }
    if (code >= SDLK_F1 && code <= SDLK_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    }
    switch (code) {
    case SDLK_UP:
        return Key::UpArrow;
    case SDLK_DOWN:
        return Key::DownArrow;
    case SDLK_LEFT:
        return Key::LeftArrow;
    case SDLK_RIGHT:
        return Key::RightArrow;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Enter;
    default:
        return Key::None;
    }
}

// A signed 16-bit value reaches further below zero than above it, so each side has its own
// divisor: 32767 gives exactly 1, -32768 exactly -1, and 0 stays 0.
float AxisValue(int16_t raw) {
    return raw >= 0 ? raw / 32767.f : raw / 32768.f;
}

// SDL falls back to these when no display answers; they show nothing, so a window on them is one
// only when asked for by name.
bool ShowsNothing(const char* driver) {
    return driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
}

} // namespace

Window::Window() = default;

Window::~Window() {
    Close();
}

// Returns true at once when a window is already open, ignoring the new config. Every failure path
// releases what was set up so far, so Open can be called again after a false.
bool Window::Open(const WindowConfig& config) {
    if (_window) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Window: SDL video: ") + SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // A driver that shows nothing is accepted only if SDL_VIDEODRIVER is set and not empty;
    // otherwise opening fails here instead of running on without a visible window.
    if (ShowsNothing(driver) && !(asked && *asked)) {
        Log::Error(std::string("Window: no display could be reached (SDL's fallback driver \"") + driver +
                   "\" shows nothing)");
        // The game controller subsystem is not started yet at this point, so only the first two
        // are given back.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // A game pad is optional: the game is played without one as well.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // Touches reach us as fingers; the mouse events SDL makes up from them would count twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    if (config.multisamples > 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, config.multisamples);
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= config.resizable ? SDL_WINDOW_RESIZABLE : 0;
    flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    _window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                               config.height, flags);
    if (!_window) {
        Log::Error(std::string("Window: cannot create the window: ") + SDL_GetError());
        // Close gives the subsystems back only when _window is set, so this path has to do it
        // itself.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        Log::Error(std::string("Window: no OpenGL 3.3 core context: ") + SDL_GetError());
        Close();
        return false;
    }
    if (SDL_GL_MakeCurrent(_window, _context) != 0) {
        Log::Error(std::string("Window: cannot make the GL context current: ") + SDL_GetError());
        Close();
        return false;
    }
    // Makes GLEW load entry points by asking for them directly, even where the extension string
    // does not list them, as happens in a core context. It must be set before glewInit, which in
    // turn needs the context to be current.
    glewExperimental = GL_TRUE;
    GLenum glew = glewInit();
    // The GLX extension lookup that ends glewInit has been seen to fail now and then under a
    // loaded X server after the GL entry points were all loaded; only those matter here.
    if (glew != GLEW_OK && !(glew == GLEW_ERROR_NO_GLX_DISPLAY && GLEW_VERSION_3_3)) {
        Log::Error("Window: GLEW failed (" + std::to_string(glew) +
                   "): " + reinterpret_cast<const char*>(glewGetErrorString(glew)));
        Close();
        return false;
    }
    if (!GLEW_VERSION_3_3) {
        Log::Error("Window: OpenGL 3.3 is not available");
        Close();
        return false;
    }
    // GLEW asks for the extension string the old way, which a core context rejects.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The interval is read back after setting it, so _vsync is true only when the driver reports
    // an interval of 1. In every other case the interval is set to 0 explicitly.
    _vsync = config.vsync && SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() == 1;
    if (!_vsync) {
        SDL_GL_SetSwapInterval(0);
    }
    _closeRequested = false;
    _hasFocus = true;
    // Runs onResized from within Open when it is set, with the GL context already current, so the
    // first size arrives the same way as later ones.
    RefreshSize();
    Log::Info(std::string("Window: OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

void Window::Close() {
    // The context goes before the window it was made for. Both pointers are cleared, so a second
    // Close, or the destructor after one, releases nothing twice.
    if (_context) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
        _context = nullptr;
    }
    if (_window) {
        SDL_DestroyWindow(_window);
        _window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    }
    _fingers.clear();
}

// 0 stands for an unknown rate: no window, a failed display query, or a display that reports none.
// Callers must not divide by it unchecked.
int Window::refreshRate() const {
    if (!_window) {
        return 0;
    }
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(_window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) {
        return 0;
    }
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

void Window::RefreshSize() {
    SDL_GetWindowSize(_window, &_width, &_height);
    SDL_GL_GetDrawableSize(_window, &_drawableWidth, &_drawableHeight);
    Input::SetScreenSize(_drawableWidth, _drawableHeight);
    if (onResized) {
        onResized(_drawableWidth, _drawableHeight);
    }
}

void Window::PollEvents() {
    // Comes before the window check, so the input frame advances even while no window is open, and
    // before the event loop, so this call's events belong to the new frame.
    InputFeed::BeginFrame();
    if (!_window) {
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        Handle(event);
    }
}

void Window::SwapBuffers() {
    if (_window) {
        SDL_GL_SwapWindow(_window);
    }
}

void Window::SetFocus(bool hasFocus) {
    // One user action can bring several events, such as focus lost and minimized together; only a
    // real change gets past here, so the callback runs once for them.
    if (hasFocus == _hasFocus) {
        return;
    }
    _hasFocus = hasFocus;
    if (!hasFocus) {
        // Releases for held keys and pointers may never arrive once focus is gone, so everything
        // is let go before the callback runs. With _fingers empty, a finger still on the glass is
        // ignored until it goes down anew.
        InputFeed::ReleaseAll();
        _fingers.clear();
    }
    if (onFocusChanged) {
        onFocusChanged(hasFocus);
    }
}

// A close is always a loss of focus, even for a window that lost it earlier: whatever changed
// since then must still be saved.
void Window::LoseFocusForClose() {
    // SetFocus returns early when focus is already lost, so in that case the callback is called
    // directly. Either way it runs once, if set.
    if (_hasFocus) {
        SetFocus(false);
    } else if (onFocusChanged) {
        onFocusChanged(false);
    }
}

int Window::FingerId(int64_t sdlFinger, bool allocate) {
    auto it = _fingers.find(sdlFinger);
    if (it != _fingers.end()) {
        return it->second;
    }
    // Only a finger going down may take a new id. Motion or release of an unknown finger gets a
    // negative id, which Handle skips.
    if (!allocate) {
        return -2;
    }
    // The lowest free id, so a lone finger is always pointer 0.
    int id = 0;
    // With ids 0 and 1 in use, a new finger gets 2; if 0 has been lifted in the meantime, it gets
    // 0 while the other keeps 1.
    for (;;) {
        bool taken = false;
        for (auto& entry : _fingers) {
            taken = taken || entry.second == id;
        }
        if (!taken) {
            break;
        }
        ++id;
    }
    _fingers[sdlFinger] = id;
    return id;
}

void Window::Handle(const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            SetFocus(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            SetFocus(true);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            RefreshSize();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            // SDL follows the close of its last window with SDL_QUIT. _closeRequested keeps that
            // second event from reporting the focus loss and the close request again.
            if (!_closeRequested) {
                LoseFocusForClose();
            }
            _closeRequested = true;
            if (onCloseRequested) {
                onCloseRequested();
            }
            break;
        default:
            break;
        }
    }
    if (event.type == SDL_QUIT) {
        if (!_closeRequested) {
            LoseFocusForClose();
        }
        if (!_closeRequested) {
            _closeRequested = true;
            if (onCloseRequested) {
                onCloseRequested();
            }
        }
        return;
    }
    // Window events reach the filter too, after they were handled above, but SDL_QUIT does not. An
    // event for which the filter returns true goes no further, so it never becomes input.
    if (eventFilter && eventFilter(event)) {
        return;
    }
    // Mouse positions come in points; input and the UI work in drawable pixels.
    float sx = _width > 0 ? static_cast<float>(_drawableWidth) / _width : 1.f;
    float sy = _height > 0 ? static_cast<float>(_drawableHeight) / _height : 1.f;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Key repeats made while a key is held are dropped, so InputFeed sees one press and one
        // release.
        if (!event.key.repeat) {
            Key key = MapKey(event.key.keysym.sym);
            if (key != Key::None) {
                InputFeed::KeyEvent(key, event.type == SDL_KEYDOWN);
            }
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
            InputFeed::PointerEvent(Input::MOUSE_POINTER_ID, event.button.x * sx, event.button.y * sy,
                                    event.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up);
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
            InputFeed::PointerEvent(Input::MOUSE_POINTER_ID, event.motion.x * sx, event.motion.y * sy,
                                    PointerPhase::Move);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int id = FingerId(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
        if (id < 0) {
            break;
        }
        // SDL gives finger positions as fractions of the window from 0 to 1, so they are
        // multiplied by the drawable size rather than by sx and sy: 0.5 on a 1920 pixel wide
        // drawable is 960.
        float x = event.tfinger.x * _drawableWidth;
        float y = event.tfinger.y * _drawableHeight;
        PointerPhase phase = event.type == SDL_FINGERDOWN ? PointerPhase::Down
                             : event.type == SDL_FINGERUP ? PointerPhase::Up
                                                          : PointerPhase::Move;
        InputFeed::PointerEvent(id, x, y, phase);
        // The id is freed only after the Up event was sent with it, so the next finger down can
        // take it.
        if (event.type == SDL_FINGERUP) {
            _fingers.erase(event.tfinger.fingerId);
        }
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // SDL sends axis events only for controllers that have been opened, and also announces
        // those already plugged in at start, so opening them here covers both cases.
        if (SDL_GameControllerOpen(event.cdevice.which)) {
            InputFeed::GamepadConnected(true);
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        InputFeed::GamepadConnected(false);
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
            InputFeed::GamepadAxis(PadAxis::LeftX, AxisValue(event.caxis.value));
        } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            // SDL's stick y grows downward; ours grows away from the player.
            InputFeed::GamepadAxis(PadAxis::LeftY, -AxisValue(event.caxis.value));
        }
        break;
    default:
        break;
    }
}

} // namespace meadow
