/*
 * Runs a game in a window: it opens the window, renderer and ImGui together, then repeats poll,
 * game step, draw and swap until something asks it to stop. Run owns the timing and calls Frame,
 * which calls Draw. Open must succeed first, since Frame returns false at once without a window.
 * Callbacks link the parts: a resize reaches the renderer, a focus change the runtime. Heap
 * readings around start-up and drawing let the closing report split memory between the game and
 * the rest.
 */
#include "engine/render/WindowApp.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/FramePacer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"

#include <SDL2/SDL.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace meadow {

namespace {

// Adds blocks in use inside the arenas to those mapped on their own; large allocations would be
// missed without the second part.
double HeapMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// A high-water mark: it never falls, so heap trims do not lower it.
double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// User plus system time of all threads, so the figure can grow by more than one second per second
// of wall time.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

WindowApp::~WindowApp() {
    Close();
}

bool WindowApp::Open(const WindowConfig& config) {
    _openedAt = std::chrono::steady_clock::now();
    _drawnOnce = false;
    const double heapBefore = HeapMegabytes();
    if (!_window.Open(config)) {
        return false;
    }
    // When the renderer fails, ImGui's Init is skipped, yet Close still calls both Shutdowns, so
    // each has to cope with never having been started.
    if (!_renderer.Init() || !_imgui.Init(_window)) {
        Close();
        return false;
    }
    _driverHeap = HeapMegabytes() - heapBefore;
    _drawHeap = 0.0;
    // The resize callback is set only below, so the initial size has to be passed on by hand.
    _renderer.SetViewport(_window.drawableWidth(), _window.drawableHeight());
    _window.onResized = [this](int w, int h) { _renderer.SetViewport(w, h); };
    // _runtime is null until the first Frame; focus changes before that are dropped.
    _window.onFocusChanged = [this](bool hasFocus) {
        if (_runtime) {
            _runtime->SetFocus(hasFocus);
        }
    };
    // ProcessEvent stands first so that ImGui sees events even while the overlay is hidden;
    // swapping the operands would starve it.
    _window.eventFilter = [this](const SDL_Event& event) {
        // The overlay takes the mouse only while it is shown and under the pointer.
        return _imgui.ProcessEvent(event) && _overlay.visible();
    };
    // World labels are drawn after the scene without a depth test: what stands in front fades them.
    _ui.SetWorldVisibility([this](const UiDrawItem& item) {
        const Matrix4& m = item.graphic->transform()->localToWorldMatrix();
        const Rect& r = item.localRect;
        auto at = [&m](float x, float y) { return Vector3(m * Vector4(x, y, 0.f, 1.f)); };
        // Bottom-left, top-left, top-right, bottom-right: the order
        // WorldLabelOcclusion::Visibility expects.
        const std::array<Vector3, 4> corners = {at(r.xMin(), r.yMin()), at(r.xMin(), r.yMax()), at(r.xMax(), r.yMax()),
                                                at(r.xMax(), r.yMin())};
        return _labels.Visibility(item.graphic, _renderer.view().viewProjection(), corners);
    });
    return true;
}

// The window goes last because the GL context the other parts draw with belongs to it. The labels
// are skipped when no window is open, as on a second Close.
void WindowApp::Close() {
    if (_window.isOpen()) {
        _labels.Shutdown();
    }
    _imgui.Shutdown();
    _renderer.Shutdown();
    _window.Close();
}

bool WindowApp::Frame(Runtime& runtime, float realDeltaTime) {
    if (!_window.isOpen()) {
        return false;
    }
    // Set before polling, so a focus change found by PollEvents already reaches this runtime.
    _runtime = &runtime;
    _window.PollEvents();
    // A close found while polling ends here: the game takes no further step and nothing is drawn.
    if (_window.closeRequested()) {
        return false;
    }
    if (Input::GetKeyDown(Key::F1)) {
        _overlay.Toggle();
    }
    runtime.Frame(realDeltaTime);
    // What the drawing keeps is the window's, the driver's and the UI's, not the game's. The GL is
    // idle from the last swap to here (the swap waits for its work), so nothing it frees on its
    // threads falls into the game's part.
    const double heapBefore = HeapMegabytes();
    // The rasteriser clears the depth while the frame is worked out.
    _renderer.PrepareFrame();
    Draw(runtime);
    // Sums signed differences: a draw that adds 0.5 MB and one that frees 0.2 MB leave 0.3 MB.
    _drawHeap += HeapMegabytes() - heapBefore;
    return !_window.closeRequested();
}

void WindowApp::Draw(Runtime& runtime) {
    // May be null: the UI then gets no world matrix and the raycaster's old camera is cleared, so
    // presses are not tested against a stale view.
    Camera* camera = Camera::main();
    _renderer.RenderScene(camera, static_cast<float>(runtime.time().unscaledTime));
    // BeginFrame and EndFrame bracket the UI drawing, which is where the visibility callback set
    // in Open asks _labels for its values.
    _labels.BeginFrame(_renderer.width(), _renderer.height());

    Matrix4 viewProjection = _renderer.view().viewProjection();
    // Presses on world-space canvases are hit through the camera that drew them.
    if (camera) {
        GraphicRaycaster::SetWorldCamera(viewProjection);
    } else {
        GraphicRaycaster::ClearWorldCamera();
    }
    // Opens the ImGui frame that the UI and the overlay add to; Render below closes it, so both
    // must draw in between.
    _imgui.NewFrame();
    _ui.Draw(*_imgui.backgroundList(), _imgui.fonts(), camera ? &viewProjection : nullptr, _imgui.pixelToPoint());
    _labels.EndFrame();
    _overlay.Draw(_renderer.stats());
    _overlay.DrawNavigation(*_imgui.backgroundList(), _renderer.view(), _imgui.pixelToPoint());
    _imgui.Render();

    // Read before the swap, after which the back buffer's contents are undefined. The path is
    // cleared on failure too, so one request means one attempt.
    if (!_screenshotPath.empty()) {
        _screenshotOk = _renderer.SaveScreenshot(_screenshotPath);
        if (_screenshotOk) {
            Log::Info("Screenshot written to " + _screenshotPath);
        }
        _screenshotPath.clear();
    }
    _window.SwapBuffers();
    if (!_drawnOnce) {
        _drawnOnce = true;
        char line[96];
        std::snprintf(line, sizeof line, "WindowApp: first frame drawn %.0f ms after the window was asked for",
                      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _openedAt).count());
        Log::Info(line);
    }
}

// An asked rate of 0 or more is returned as it is. Otherwise, a 120 Hz display with a target of 30
// gives 30, a 60 Hz display with a target of 120 gives 60, and a target of 0 gives the display's
// rate.
int WindowApp::PacedFrameRate(Runtime& runtime, int asked) const {
    if (asked >= 0) {
        return asked;
    }
    const int display = _window.refreshRate() > 0 ? _window.refreshRate() : 60;
    const int target = runtime.time().targetFrameRate;
    return target > 0 ? std::min(target, display) : display;
}

int WindowApp::Run(Runtime& runtime, const RunOptions& options) {
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    const Clock::time_point begin = Clock::now();
    const double cpuBegin = CpuSeconds();
    // The rate is worked out once, so a target frame rate changed during the run does not alter
    // the pacing.
    FramePacer pacer(PacedFrameRate(runtime, options.frameRate));
    Clock::time_point last = begin;
    Clock::time_point lastTrim = begin;
    // The first frame has no predecessor to measure, so it is given a sixtieth of a second.
    float delta = 1.f / 60.f;
    bool screenshotPending = !options.screenshotPath.empty();
    uint64_t frames = 0;
    double work = 0.0;
    // Every exit goes through this and hands its code back. The frame that ends the run is not
    // counted, so a run ending on its first frame logs nothing.
    auto report = [&](int code) {
        const double wall = seconds(Clock::now() - begin);
        if (frames > 0 && wall > 0.0) {
            const double heap = HeapMegabytes();
            // With 120 MB in use, 35 MB from start-up and 5 MB from draws, the game's share is 80
            // MB.
            const double driver = _driverHeap + _drawHeap;
            char line[480];
            std::snprintf(line, sizeof line,
                          "WindowApp: %llu frames, %.2f ms of work a frame on average, %.1f frames a second "
                          "(%s%s), %.2f s of CPU time per second; heap %.1f MB in use: the game's %.1f MB, the "
                          "window's, GL driver's and UI's %.1f MB (%.1f MB at their start); peak resident %.1f MB; "
                          "the 3D frames drew with %zu program and blending pairs; %zu heap trims of %.2f ms",
                          static_cast<unsigned long long>(frames), work * 1000.0 / static_cast<double>(frames),
                          static_cast<double>(frames) / wall,
                          pacer.paced() ? ("paced at " + std::to_string(static_cast<int>(pacer.frameRate()))).c_str()
                                        : "unpaced",
                          _window.vsync() ? ", vsync" : "", (CpuSeconds() - cpuBegin) / wall, heap, heap - driver,
                          driver, _driverHeap, PeakResidentMegabytes(), _renderer.drawStates(), _heapTrims,
                          _heapTrims ? _heapTrimSeconds * 1000.0 / static_cast<double>(_heapTrims) : 0.0);
            Log::Info(line);
        }
        return code;
    };
    while (true) {
        // Asked before frameTime, so a stop does not use up one of a replay's frame times.
        if (options.shouldStop && options.shouldStop()) {
            return report(0);
        }
        if (options.frameTime) {
            delta = options.frameTime();
        }
        // The frame about to run advances the clock by the clamped delta; shoot the first frame
        // that reaches the asked time.
        double next = runtime.time().unscaledTime + std::min(delta, runtime.time().maximumDeltaTime);
        // The small tolerance absorbs rounding in the summed clock: 0.9999995 still counts as
        // having reached 1.0.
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
        Clock::time_point now = Clock::now();
        // last is when the previous wait ended, so this covers the frame's work and any wait
        // inside the swap, but not the sleep below.
        const double spent = seconds(now - last);
        _overlay.RecordFrame(static_cast<float>(spent * 1000.0));
        ++frames;
        work += spent;
        // Sleep, not spin, until the next frame is due (a swap that waits for the display has
        // usually used up the time already).
        const double due = pacer.NextFrameAt(seconds(now - begin));
        const Clock::time_point wake =
            begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(due));
        // A late frame skips both the trim and the sleep. The wake time is absolute, so time spent
        // trimming shortens the sleep instead of delaying the next frame.
        if (wake > now) {
            if (seconds(now - lastTrim) >= HEAP_TRIM_SECONDS) {
                malloc_trim(0);
                lastTrim = now;
                ++_heapTrims;
                _heapTrimSeconds += seconds(Clock::now() - now);
            }
            std::this_thread::sleep_until(wake);
            now = Clock::now();
        }
        // Measured from wake to wake, sleep included: 6 ms of work and 10 ms of sleep give a delta
        // of 16 ms.
        delta = static_cast<float>(seconds(now - last));
        last = now;
    }
}

} // namespace meadow
