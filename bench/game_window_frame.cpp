// One frame of the whole game in its window: the loading and Farm scenes, the player, the UI, the
// island and its scenery, drawn by the software rasteriser under Xvfb (run under xvfb-run). Frames
// are timed standing still and while the joystick walks the player through the grass field (cutting,
// items flying onto the back); the game's own part of the frame (the runtime) is timed as well. A
// frame's time ends once the GPU has done its work (the software rasteriser's threads may still be
// drawing when the swap returns), and the walk is checked: the player moves and plants are cut.
// Standing is timed once more with the UI switched off, for the UI's share of the frame.
#include "engine/assets/AssetSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/WindowApp.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"
#include "game/construction/BuilderType.h"
#include "game/core/SceneLoader.h"
#include "game/fields/Field.h"
#include "game/player/PlayerController.h"

#include <SDL2/SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace meadow {
namespace {

using Clock = std::chrono::steady_clock;

struct Summary {
    double mean = 0, median = 0, p95 = 0, max = 0;
};

Summary Summarise(std::vector<double> ms) {
    Summary s;
    if (ms.empty()) {
        return s;
    }
    std::sort(ms.begin(), ms.end());
    for (double v : ms) {
        s.mean += v;
    }
    s.mean /= static_cast<double>(ms.size());
    s.median = ms[ms.size() / 2];
    s.p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    s.max = ms.back();
    return s;
}

void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

// Runs frames and records the whole window frame and the runtime's part of it, in milliseconds.
class Timer : public ISystem {
public:
    // The runtime's part runs from input polling to the end of its frame.
    void PollInput() override { _start = Clock::now(); }
    void EndOfFrame() override {
        game.push_back(std::chrono::duration<double, std::milli>(Clock::now() - _start).count());
    }
    std::vector<double> game;

private:
    Clock::time_point _start;
};

// CPU time of the process so far (every thread: the rasteriser's too), in milliseconds.
double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double cpuPerFrame = 0; // of the last measure

void Print(const char* what, const std::vector<double>& frames, const std::vector<double>& game,
           const RenderStats& stats) {
    Summary f = Summarise(frames);
    Summary g = Summarise(game);
    std::printf(
        "%-30s frame ms: mean %6.2f  median %6.2f  p95 %6.2f  max %6.2f | cpu ms %6.2f | game ms: mean %5.2f  "
        "p95 %5.2f | renderers %zu visible %zu occluded %zu divided %zu batches %zu shadows %zu particles %zu flushes %zu waits %zu\n",
        what, f.mean, f.median, f.p95, f.max, cpuPerFrame, g.mean, g.p95, stats.submitted, stats.visible,
        stats.occluded, stats.divided, stats.batches, stats.shadows, stats.particles, stats.flushes,
        stats.waits);
}

int Run(int width, int height, int frames) {
    Log::SetEcho(false);
    Prefs::OpenInMemory();
    Prefs::DeleteAll();
    // A save with the grass field bought, so that the walk has plants to cut.
    std::string record = "{\"BuilderDatas\":[";
    for (int i = 0; i < BUILDER_TYPE_COUNT; ++i) {
        record += (i ? "," : "") + std::string("{\"BuilderType\":") + std::to_string(i) +
                  ",\"Status\":" + (static_cast<BuilderType>(i) == BuilderType::Field ? "true" : "false") + "}";
    }
    Prefs::SetString("Farm_SaveData", R"({"Money":50})");
    Prefs::SetString("Farm_SaveBuilderData", record + "]}");
    Prefs::SetString("Farm_SaveAnimalsData", R"({"Dog":false})");
    Random::InitState(1);
    WindowApp app;
    WindowConfig config;
    config.width = width;
    config.height = height;
    config.vsync = false;
    if (!app.Open(config)) {
        std::fprintf(stderr, "bench_game_window_frame: no window (run under xvfb-run)\n");
        return 1;
    }
    auto runtime = std::make_unique<Runtime>();
    AssetSystem::Install();
    std::string error;
    // The loading scene's loader brings the farm in over a few frames.
    SceneLoader::SetSkipWaits(true);
    if (!SceneManager::LoadScene(0, &error)) {
        std::fprintf(stderr, "bench_game_window_frame: %s\n", error.c_str());
        return 1;
    }
    for (int i = 0; i < 600 && SceneManager::activeSceneName() != "Farm"; ++i) {
        runtime->Frame(1.f / 60.f);
    }
    Timer* timer = runtime->AddSystem(std::make_unique<Timer>());
    const float frameTime = 1.f / 60.f;
    auto measure = [&](int n, std::vector<double>& out) {
        out.clear();
        timer->game.clear();
        const double cpu0 = CpuMs();
        for (int i = 0; i < n; ++i) {
            auto t0 = Clock::now();
            app.Frame(*runtime, frameTime);
            app.renderer().Finish();
            out.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        cpuPerFrame = (CpuMs() - cpu0) / n;
    };
    // The 3D frame's work as the GL counts it, over a few frames apart from the timed ones
    // (counting waits for each frame).
    auto count = [&](const char* what) {
        if (!app.renderer().SetCounting(true)) {
            return;
        }
        uint64_t fragments = 0, triangles = 0;
        const int n = 10;
        for (int i = 0; i < n; ++i) {
            app.Frame(*runtime, frameTime);
            fragments += app.renderer().stats().fragments;
            triangles += app.renderer().stats().triangles;
        }
        app.renderer().SetCounting(false);
        std::printf("%-30s 3D frame: %.0f k fragments, %.1f k triangles (after clipping)\n", what, fragments / 1e3 / n,
                    triangles / 1e3 / n);
    };
    std::vector<double> ms;
    measure(30, ms); // warm-up: shaders, meshes, the loading frame
    measure(frames, ms);
    Print("standing", ms, timer->game, app.renderer().stats());
    count("standing");
    // The UI's share: the same view with every canvas switched off.
    const std::vector<Canvas*> canvases = Canvas::RootCanvases();
    for (Canvas* canvas : canvases) {
        canvas->SetEnabled(false);
    }
    measure(frames, ms);
    Print("standing, UI hidden", ms, timer->game, app.renderer().stats());
    // The screen's UI alone, over a cleared screen (world labels need the camera), and the cleared
    // screen without it.
    Camera* camera = Camera::main();
    if (camera) {
        camera->SetEnabled(false);
        measure(frames, ms);
        Print("no camera, UI hidden", ms, timer->game, app.renderer().stats());
    }
    for (Canvas* canvas : canvases) {
        canvas->SetEnabled(true);
    }
    if (camera) {
        measure(frames, ms);
        Print("no camera, the screen's UI", ms, timer->game, app.renderer().stats());
        camera->SetEnabled(true);
    }

    auto cut = [] {
        int n = 0;
        for (Field* field : FindObjectsOfType<Field>()) {
            n += field->destroyCount();
        }
        return n;
    };
    auto* player = FindObjectOfType<PlayerController>();
    if (!player) {
        std::fprintf(stderr, "bench_game_window_frame: no player in the farm scene\n");
        return 1;
    }
    const Vector3 from = player->transform()->position();
    const int cutBefore = cut();
    // Thumb on the lower screen pushed up: the player walks into the grass field and cuts it.
    const int x = app.window().width() / 2;
    const int y = app.window().height() * 78 / 100;
    PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    for (int i = 1; i <= 6; ++i) {
        PushMouse(SDL_MOUSEMOTION, x, y - 12 * i);
    }
    measure(60, ms);  // to the field's edge
    measure(100, ms); // through the field: about 1.7 s at the cutting speed
    Print("walking and cutting", ms, timer->game, app.renderer().stats());
    count("walking and cutting");
    const float walked = glm::length(player->transform()->position() - from);
    const int plants = cut() - cutBefore;
    std::printf("%-30s walked %.1f m, cut %d plants\n", "", walked, plants);
    if (walked < 3.f || plants <= 0) {
        std::fprintf(stderr, "bench_game_window_frame: the walk did not walk through the field\n");
        return 1;
    }
    PushMouse(SDL_MOUSEBUTTONUP, x, y - 72);
    app.Frame(*runtime, frameTime);

    runtime->SetFocus(false);
    runtime.reset();
    app.Close();
    return 0;
}

} // namespace
} // namespace meadow

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    std::printf("meadow: whole game frame in a 540 x 960 window (%s)\n",
                std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "no display");
    return meadow::Run(540, 960, frames);
}
