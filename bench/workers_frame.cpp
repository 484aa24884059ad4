// One headless frame of the whole Farm scene with both islands bought: the grass, milk, rye and
// eggs workers at work next to the fields, stalls, blender line and restaurant, against the same
// farm without the four workers (the difference is what the workers cost). The game's physics and
// navigation settings are used, as the app does. Goal: under 60 us a frame for the workers'
// part with the four workers (and the companion, once it exists).
#include "engine/assets/AssetSystem.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneFile.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavSettings.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/storage/Prefs.h"
#include "game/construction/BuilderType.h"
#include "game/workers/Worker.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace meadow {
namespace {

constexpr float FRAME = 1.f / 60.f;

struct Farm {
    std::unique_ptr<Runtime> rt;

    explicit Farm(bool withWorkers) {
        Log::SetEcho(false);
        const std::string settings = std::string(MEADOW_ASSETS_DIR) + "/settings.json";
        PhysicsSettings physics;
        NavSettings nav;
        std::string error;
        if (!physics.LoadFile(settings, error, true) || !nav.LoadFile(settings, physics, error)) {
            std::fprintf(stderr, "bench_workers_frame: %s\n", error.c_str());
            std::exit(1);
        }
        PhysicsSettings::SetCurrent(physics);
        NavSettings::SetCurrent(nav);
        Prefs::OpenInMemory();
        Prefs::DeleteAll();
        Random::InitState(1);
        Assets::Clear();
        rt = std::make_unique<Runtime>();
        AssetSystem::Install();
        std::string record = "{\"BuilderDatas\":[";
        for (int i = 0; i < BUILDER_TYPE_COUNT; ++i) {
            const auto type = static_cast<BuilderType>(i);
            const bool worker = type == BuilderType::GrassWorker || type == BuilderType::MilkWorker ||
                                type == BuilderType::RyeWorker || type == BuilderType::EggsWorker;
            const bool built = type != BuilderType::Bridge_2 && (withWorkers || !worker);
            record += (i ? "," : "") + std::string("{\"BuilderType\":") + std::to_string(i) +
                      ",\"Status\":" + (built ? "true" : "false") + "}";
        }
        Prefs::SetInt("Tutor", 22);
        Prefs::SetString("Farm_SaveData", R"({"Money":50})");
        Prefs::SetString("Farm_SaveBuilderData", record + "]}");
        Prefs::SetString("Farm_SaveAnimalsData", R"({"Dog":false})");
        rt->NewActiveScene("Farm", 1);
        if (!SceneFile::Load("scenes/Farm.json", *rt->activeScene(), error)) {
            std::fprintf(stderr, "bench_workers_frame: %s\n", error.c_str());
            std::exit(1);
        }
        // A minute of play: the workers are on their rounds, the stalls and the restaurant busy.
        for (int i = 0; i < 60 * 60; ++i) {
            rt->Frame(FRAME);
        }
    }
};

void FarmFrame(benchmark::State& state, bool withWorkers) {
    Farm farm(withWorkers);
    for (auto _ : state) {
        farm.rt->Frame(FRAME);
    }
    state.counters["workers"] = static_cast<double>(FindObjectsOfType<Worker>().size());
}

void BM_FarmFrameWithFourWorkers(benchmark::State& state) {
    FarmFrame(state, true);
}
BENCHMARK(BM_FarmFrameWithFourWorkers)->Unit(benchmark::kMicrosecond)->Iterations(6000);

void BM_FarmFrameWithoutWorkers(benchmark::State& state) {
    FarmFrame(state, false);
}
BENCHMARK(BM_FarmFrameWithoutWorkers)->Unit(benchmark::kMicrosecond)->Iterations(6000);

} // namespace
} // namespace meadow

BENCHMARK_MAIN();
