#pragma once

#include "engine/render/DebugOverlay.h"
#include "engine/render/ImGuiLayer.h"
#include "engine/render/LabelOcclusionReadback.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiRenderer.h"
#include "engine/render/Window.h"

#include <chrono>
#include <functional>
#include <string>

namespace meadow {

class Runtime;

// The windowed game loop's parts in one place. Each frame: poll the window (focus changes reach
// the runtime before anything else, a close is a loss of focus first), run the runtime's frame,
// draw the 3D scene through the main camera, the UI, the debug overlay (F1), take a requested
// screenshot, swap.
class WindowApp {
public:
    struct RunOptions {
        double seconds = -1.0;             // stop after this much unscaled game time; < 0 runs until closed
        std::string screenshotPath;        // with screenshotAt: write this frame as a PNG, then stop
        double screenshotAt = 0.0;         // unscaled game seconds
        std::function<void()> beforeFrame; // called before every frame (the autoplay bot's thumb)
        std::function<bool()> shouldStop;  // asked before every frame; true stops the run (a quit signal)
        std::function<float()> frameTime;  // when set, each frame's time (a replay's); still paced to the frame rate
        // Frames per second: < 0 paces to the display's refresh rate (60 Hz when it is not known),
        // or to the runtime's target frame rate when that is lower; 0 runs unpaced.
        int frameRate = -1;
    };

    WindowApp() = default;
    ~WindowApp();
    WindowApp(const WindowApp&) = delete;
    WindowApp& operator=(const WindowApp&) = delete;

    // Window, GL context, renderer, ImGui. False (with a log line) when any is missing.
    bool Open(const WindowConfig& config = {});
    void Close();
    bool isOpen() const { return _window.isOpen(); }

    // One whole frame; false once the window asked to close (its focus loss already delivered).
    bool Frame(Runtime& runtime, float realDeltaTime);
    // Frames at the options' rate until the window closes or the options say stop, sleeping
    // between frames; logs the frame rate and the CPU time the process spent per second of the run.
    // Returns 0, or 1 when a requested screenshot could not be written.
    int Run(Runtime& runtime, const RunOptions& options);

    // Saved at the end of the next drawn frame, before the swap.
    void RequestScreenshot(const std::string& path) { _screenshotPath = path; }
    bool lastScreenshotOk() const { return _screenshotOk; }

    Window& window() { return _window; }
    Renderer& renderer() { return _renderer; }
    DebugOverlay& overlay() { return _overlay; }

    // glibc keeps the free pages inside its heap resident. The driver's binning frees megabytes a
    // frame among allocations that stay, and over minutes of play the holes add up (2.4 MB after
    // 200 s). So Run hands them back to the system while it waits for the next frame, at most
    // this often.
    static constexpr double HEAP_TRIM_SECONDS = 2.0;

private:
    void Draw(Runtime& runtime);
    int PacedFrameRate(Runtime& runtime, int asked) const;

    Window _window;
    Renderer _renderer;
    ImGuiLayer _imgui;
    UiRenderer _ui;
    LabelOcclusionReadback _labels;
    DebugOverlay _overlay;
    Runtime* _runtime = nullptr;
    std::chrono::steady_clock::time_point _openedAt;
    bool _drawnOnce = false;
    double _driverHeap = 0.0; // MB the window, the driver and the UI took at their start
    double _drawHeap = 0.0;   // MB the draws added to the heap since, the driver's shader variants among them
    size_t _heapTrims = 0;
    double _heapTrimSeconds = 0.0;
    std::string _screenshotPath;
    bool _screenshotOk = true;
};

} // namespace meadow
