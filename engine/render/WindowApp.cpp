#include "engine/render/WindowApp.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/WorldLabelOcclusion.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace meadow {

WindowApp::~WindowApp() {
    Close();
}

bool WindowApp::Open(const WindowConfig& config) {
    if (!_window.Open(config)) {
        return false;
    }
    if (!_renderer.Init() || !_imgui.Init(_window)) {
        Close();
        return false;
    }
    _renderer.SetViewport(_window.drawableWidth(), _window.drawableHeight());
    _window.onResized = [this](int w, int h) { _renderer.SetViewport(w, h); };
    _window.onFocusChanged = [this](bool hasFocus) {
        if (_runtime) {
            _runtime->SetFocus(hasFocus);
        }
    };
    _window.eventFilter = [this](const SDL_Event& event) {
        // The overlay takes the mouse only while it is shown and under the pointer.
        return _imgui.ProcessEvent(event) && _overlay.visible();
    };
    // World labels are drawn after the scene without a depth test: what stands in front fades them.
    _ui.SetWorldVisibility([this](const UiDrawItem& item) {
        const Matrix4 viewProjection = _renderer.view().viewProjection();
        const Matrix4& m = item.graphic->transform()->localToWorldMatrix();
        const Rect& r = item.localRect;
        auto at = [&m](float x, float y) { return Vector3(m * Vector4(x, y, 0.f, 1.f)); };
        const std::array<Vector3, 4> corners = {at(r.xMin(), r.yMin()), at(r.xMin(), r.yMax()), at(r.xMax(), r.yMax()),
                                                at(r.xMax(), r.yMin())};
        return WorldLabelOcclusion::Visibility(viewProjection, corners,
                                               [this](float u, float v) { return _renderer.ReadDepth(u, v); });
    });
    return true;
}

void WindowApp::Close() {
    _imgui.Shutdown();
    _renderer.Shutdown();
    _window.Close();
}

bool WindowApp::Frame(Runtime& runtime, float realDeltaTime) {
    if (!_window.isOpen()) {
        return false;
    }
    _runtime = &runtime;
    _window.PollEvents();
    if (_window.closeRequested()) {
        return false;
    }
    if (Input::GetKeyDown(Key::F1)) {
        _overlay.Toggle();
    }
    runtime.Frame(realDeltaTime);
    Draw(runtime);
    return !_window.closeRequested();
}

void WindowApp::Draw(Runtime& runtime) {
    Camera* camera = Camera::main();
    _renderer.RenderScene(camera, static_cast<float>(runtime.time().unscaledTime));

    Matrix4 viewProjection = _renderer.view().viewProjection();
    // Presses on world-space canvases are hit through the camera that drew them.
    if (camera) {
        GraphicRaycaster::SetWorldCamera(viewProjection);
    } else {
        GraphicRaycaster::ClearWorldCamera();
    }
    _imgui.NewFrame();
    _ui.Draw(*_imgui.backgroundList(), _imgui.fonts(), camera ? &viewProjection : nullptr, _imgui.pixelToPoint());
    _overlay.Draw(_renderer.stats());
    _overlay.DrawNavigation(*_imgui.backgroundList(), _renderer.view(), _imgui.pixelToPoint());
    _imgui.Render();

    if (!_screenshotPath.empty()) {
        _screenshotOk = _renderer.SaveScreenshot(_screenshotPath);
        if (_screenshotOk) {
            Log::Info("Screenshot written to " + _screenshotPath);
        }
        _screenshotPath.clear();
    }
    _window.SwapBuffers();
}

int WindowApp::Run(Runtime& runtime, const RunOptions& options) {
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    float delta = 1.f / 60.f;
    bool screenshotPending = !options.screenshotPath.empty();
    uint64_t frames = 0;
    double work = 0.0;
    auto report = [&](int code) {
        if (frames > 0) {
            char line[128];
            std::snprintf(line, sizeof line, "WindowApp: %llu frames, %.2f ms of work a frame on average",
                          static_cast<unsigned long long>(frames), work * 1000.0 / static_cast<double>(frames));
            Log::Info(line);
        }
        return code;
    };
    while (true) {
        if (options.shouldStop && options.shouldStop()) {
            return report(0);
        }
        if (options.frameTime) {
            delta = options.frameTime();
        }
        // The frame about to run advances the clock by the clamped delta; shoot the first frame
        // that reaches the asked time.
        double next = runtime.time().unscaledTime + std::min(delta, runtime.time().maximumDeltaTime);
        bool shootNow = screenshotPending && next + 1e-6 >= options.screenshotAt;
        if (shootNow) {
            RequestScreenshot(options.screenshotPath);
        }
        if (options.beforeFrame) {
            options.beforeFrame();
        }
        if (!Frame(runtime, delta)) {
            return report(0);
        }
        if (shootNow) {
            return report(_screenshotOk ? 0 : 1);
        }
        if (options.seconds >= 0.0 && runtime.time().unscaledTime >= options.seconds) {
            return report(0);
        }
        int fps = runtime.time().targetFrameRate > 0 ? runtime.time().targetFrameRate : 60;
        double budget = 1.0 / fps;
        Uint64 now = SDL_GetPerformanceCounter();
        double spent = static_cast<double>(now - last) / frequency;
        _overlay.RecordFrame(static_cast<float>(spent * 1000.0));
        ++frames;
        work += spent;
        if (spent < budget) {
            SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
            now = SDL_GetPerformanceCounter();
        }
        delta = static_cast<float>(static_cast<double>(now - last) / frequency);
        last = now;
    }
}

} // namespace meadow
