// Cost of the milkshake restaurant's visitors headless: the project's restaurant template alone in
// a scene with two more seats, its table kept full, so that the queue, the seats and the walks to
// the cash desk and the exit are all busy (the "visitors" counter: visitors present, on average). One frame is the
// navigation crowd step plus the queue, the service and the poses; the goal is 60 us a frame with
// 12 visitors in the restaurant.
#include "engine/assets/AssetSystem.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "game/resources/ResourceChunk.h"
#include "game/resources/ResourceChunkFactory.h"
#include "game/resources/ResourcePrefabsContainer.h"
#include "game/restaurant/ResourceTable.h"
#include "game/restaurant/SittingPointController.h"
#include "game/restaurant/VisitiorStartup.h"
#include "game/restaurant/Visitor.h"
#include "game/restaurant/VisitorController.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace meadow {
namespace {

constexpr float FRAME = 1.f / 60.f;

struct Restaurant {
    std::unique_ptr<Runtime> rt;
    ResourceChunkFactory factory;
    ResourceTable* table = nullptr;

    Restaurant() {
        Log::SetEcho(false);
        Random::InitState(1);
        AssetSystem::Install();
        rt = std::make_unique<Runtime>();
        rt->NewActiveScene("Bench");
        auto* catalogue = Assets::Load<ResourcePrefabsContainer>("ResourcePrefabs");
        factory.Init(catalogue);
        GameObject* restaurant = Instantiate(Template::Find("MilkshakeRestaurant"));
        if (!restaurant || !catalogue) {
            std::fprintf(stderr, "bench_restaurant_visitors: no restaurant template or catalogue\n");
            std::exit(1);
        }
        // Two more seats, across the dining tables, bring the restaurant to 12 visitors at a time.
        auto* seats = restaurant->GetComponentInChildren<SittingPointController>();
        std::vector<Transform*> points;
        for (int i = 0; i < seats->SeatCount(); ++i) {
            points.push_back(seats->GetPointTransform(i));
        }
        for (float z : {-3.5f, -5.5f}) {
            GameObject* seat = rt->activeScene()->CreateGameObject("Seat");
            seat->transform()->SetPosition({-4.5f, 0.f, z});
            seat->transform()->SetRotation(Euler(0.f, z > -4.5f ? 0.f : 180.f, 0.f));
            points.push_back(seat->transform());
        }
        seats->Configure(points);
        restaurant->GetComponent<VisitiorStartup>()->Init(catalogue, &factory, nullptr, nullptr);
        table = restaurant->GetComponentInChildren<ResourceTable>();
        // Until the line, the seats and the ways out are full.
        for (int i = 0; i < 60 * 60; ++i) {
            Step();
        }
    }

    void Step() {
        const int cell = table->GetFreeCellIndex();
        if (cell != ResourceTable::NO_CELL) {
            if (GameObject* go = factory.Spawn(table->GetFreeCellPosition(cell), ResourceType::MilkShake)) {
                table->GiveResouceByIndex(go->GetComponent<ResourceChunk>(), cell);
            }
        }
        rt->Frame(FRAME);
    }
};

void BM_RestaurantVisitorsFrame(benchmark::State& state) {
    Restaurant r;
    double visitors = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        r.Step();
        state.PauseTiming();
        visitors += static_cast<double>(FindObjectsOfType<Visitor>().size());
        ++frames;
        state.ResumeTiming();
    }
    state.counters["visitors"] = frames ? visitors / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_RestaurantVisitorsFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

} // namespace
} // namespace meadow

BENCHMARK_MAIN();
