// One headless frame of the late game: the Farm scene loaded from a save in which every
// construction of the game is bought (whatever BuilderType holds, so constructions added later
// are covered too), with the dog owned, the four workers on their rounds and every restaurant's
// table kept stocked so that its line, its seats and its way out stay full of visitors. The save
// is written by the bench itself into the in-memory store before the load, as the game would
// find it on a device. The game's physics and navigation settings are used, as the app does.
// Prints us per whole frame (the median of interleaved runs) and the share of each phase:
// physics, triggers, routines, tweens, navigation and the game's updates. Goal: <= 100 us.
//
//   bench_late_game [--frames N (3000)] [--warmup-seconds S (120)] [--repeat N (3)]
#include "engine/assets/AssetSystem.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneFile.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavSettings.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/storage/Prefs.h"
#include "game/construction/BuilderType.h"
#include "game/resources/ResourceChunk.h"
#include "game/resources/ResourceChunkFactory.h"
#include "game/resources/ResourcePrefabsContainer.h"
#include "game/restaurant/ResourceTable.h"
#include "game/restaurant/Visitor.h"
#include "game/workers/AnimalBehaviour.h"
#include "game/workers/Worker.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace meadow {
namespace {

constexpr float FRAME = 1.f / 60.f;

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "bench_late_game: %s\n", message.c_str());
    std::exit(1);
}

// Every construction bought, the dog owned, the tutorial done, money to spare.
void WriteLateSave() {
    std::string record = "{\"BuilderDatas\":[";
    for (int i = 0; i < BUILDER_TYPE_COUNT; ++i) {
        record += (i ? "," : "") + std::string("{\"BuilderType\":") + std::to_string(i) + ",\"Status\":true}";
    }
    Prefs::SetInt("Tutor", 22);
    Prefs::SetString("Farm_SaveData", R"({"Money":100000})");
    Prefs::SetString("Farm_SaveBuilderData", record + "]}");
    Prefs::SetString("Farm_SaveAnimalsData", R"({"Dog":true})");
}

struct Counts {
    size_t workers = 0;
    double visitors = 0.0; // on average over the timed frames
    bool dog = false;
    size_t tables = 0;
    size_t objects = 0;
};

struct LateGame {
    std::unique_ptr<Runtime> rt;
    ResourceChunkFactory factory;
    std::vector<ResourceTable*> tables;

    LateGame(int warmupSeconds) {
        Log::SetEcho(false);
        const std::string settings = std::string(MEADOW_ASSETS_DIR) + "/settings.json";
        PhysicsSettings physics;
        NavSettings nav;
        std::string error;
        if (!physics.LoadFile(settings, error, true) || !nav.LoadFile(settings, physics, error)) {
            Fail(error);
        }
        PhysicsSettings::SetCurrent(physics);
        NavSettings::SetCurrent(nav);
        Prefs::OpenInMemory();
        Prefs::DeleteAll();
        Random::InitState(1);
        Assets::Clear();
        rt = std::make_unique<Runtime>();
        AssetSystem::Install();
        WriteLateSave();
        rt->NewActiveScene("Farm", 1);
        if (!SceneFile::Load("scenes/Farm.json", *rt->activeScene(), error)) {
            Fail(error);
        }
        auto* catalogue = Assets::Load<ResourcePrefabsContainer>("ResourcePrefabs");
        if (!catalogue) {
            Fail("no resource catalogue");
        }
        factory.Init(catalogue);
        rt->Frame(FRAME);
        tables = FindObjectsOfType<ResourceTable>();
        for (int i = 0; i < warmupSeconds * 60; ++i) {
            Step();
        }
    }

    // Stocks every restaurant table, then runs the frame.
    void Step() {
        for (ResourceTable* table : tables) {
            const int cell = table->GetFreeCellIndex();
            if (cell == ResourceTable::NO_CELL) {
                continue;
            }
            if (GameObject* go = factory.Spawn(table->GetFreeCellPosition(cell), ResourceType::MilkShake)) {
                table->GiveResouceByIndex(go->GetComponent<ResourceChunk>(), cell);
            }
        }
        rt->Frame(FRAME);
    }
};

struct Run {
    double usPerFrame = 0.0;
    std::map<std::string, double> usByPhase;
    Counts counts;
};

Run RunOnce(int frames, int warmupSeconds) {
    LateGame game(warmupSeconds);
    FrameProfile profile;
    Run run;
    // The whole frames first, with no profile attached; then the same number profiled.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        game.Step();
    }
    run.usPerFrame =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / frames;
    game.rt->SetProfile(&profile);
    int samples = 0;
    for (int i = 0; i < frames; ++i) {
        game.Step();
        if (i % 30 == 0) {
            run.counts.visitors += static_cast<double>(FindObjectsOfType<Visitor>().size());
            ++samples;
        }
    }
    game.rt->SetProfile(nullptr);
    for (const FrameProfile::Phase& p : profile.phases()) {
        run.usByPhase[p.name] = p.seconds * 1e6 / frames;
    }
    run.counts.visitors /= samples;
    run.counts.workers = FindObjectsOfType<Worker>().size();
    for (AnimalBehaviour* animal : FindObjectsOfType<AnimalBehaviour>()) {
        run.counts.dog = run.counts.dog || (animal->Type == AnimalType::Dog && animal->isActiveAndEnabled());
    }
    run.counts.tables = game.tables.size();
    run.counts.objects = game.rt->activeScene()->objectCount();
    return run;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

int Main(int argc, char** argv) {
    int frames = 3000;
    int warmupSeconds = 120;
    int repeat = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](int fallback) { return i + 1 < argc ? std::atoi(argv[++i]) : fallback; };
        if (a == "--frames") {
            frames = std::max(1, value(frames));
        } else if (a == "--warmup-seconds") {
            warmupSeconds = std::max(0, value(warmupSeconds));
        } else if (a == "--repeat") {
            repeat = std::max(1, value(repeat));
        } else {
            std::fprintf(stderr, "usage: %s [--frames N] [--warmup-seconds S] [--repeat N]\n", argv[0]);
            return 2;
        }
    }
    std::vector<Run> runs;
    for (int r = 0; r < repeat; ++r) {
        runs.push_back(RunOnce(frames, warmupSeconds));
    }
    std::vector<double> whole;
    std::map<std::string, std::vector<double>> phases;
    for (const Run& r : runs) {
        whole.push_back(r.usPerFrame);
        for (const auto& [name, us] : r.usByPhase) {
            phases[name].push_back(us);
        }
    }
    const Counts& c = runs.back().counts;
    std::printf("late game: %d constructions bought, %zu workers, dog %s, %zu restaurant tables, %.1f visitors on "
                "average, %zu objects; %d frames after %d s of play, median of %d runs; goal <= 100 us\n",
                BUILDER_TYPE_COUNT, c.workers, c.dog ? "following" : "missing", c.tables, c.visitors, c.objects, frames,
                warmupSeconds, repeat);
    std::printf("whole frame %8.1f us   (runs %.1f..%.1f)\n", Median(whole),
                *std::min_element(whole.begin(), whole.end()), *std::max_element(whole.begin(), whole.end()));
    std::vector<std::pair<double, std::string>> order;
    for (const auto& [name, us] : phases) {
        order.emplace_back(Median(us), name);
    }
    std::sort(order.rbegin(), order.rend());
    for (const auto& [us, name] : order) {
        std::printf("  %-28s %8.1f us\n", name.c_str(), us);
    }
    return c.workers < 4 || !c.dog || c.visitors < 1.0 ? 1 : 0;
}

} // namespace
} // namespace meadow

int main(int argc, char** argv) {
    return meadow::Main(argc, argv);
}
