// Cost of the navigation crowd: 12 visitors on a restaurant floor (16 x 12 m, six tables and a
// counter) walking from point to point, each picking its next point when it arrives; 20 agents
// crossing an open 60 x 60 floor among boxes; and the cost of building the meshes at scene load.
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSettings.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSettings.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace meadow {
namespace {

constexpr float FRAME = 1.f / 60.f;
constexpr int GROUND = 1;
constexpr int OBSTACLE = 2;

void UseLayers() {
    PhysicsSettings physics;
    physics.layers = {"Default", "Ground", "Obstacle"};
    PhysicsSettings::SetCurrent(physics);
    NavSettings nav;
    std::string error;
    nav.Parse(R"({"navigation": {"walkable": ["Ground"], "obstacles": ["Obstacle"]}})", physics, error);
    NavSettings::SetCurrent(nav);
}

// Goes from point to point of a round: the next one as soon as it has arrived.
class Visitor : public Behaviour {
public:
    const std::vector<Vector3>* round = nullptr;
    size_t next = 0;
    int legs = 0;
    void Update() override {
        NavAgent* agent = GetComponent<NavAgent>();
        if (!agent->hasDestination() || agent->HasArrived()) {
            legs += agent->hasDestination();
            agent->SetDestination((*round)[next]);
            next = (next + 5) % round->size();
        }
    }
};

struct Restaurant {
    Runtime rt;
    std::vector<Vector3> points;
    std::vector<Visitor*> visitors;

    void Box(const char* name, Vector3 at, Vector3 size, int layer) {
        GameObject* go = rt.activeScene()->CreateGameObject(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>()->SetSize(size);
    }

    explicit Restaurant(int visitorCount) {
        Log::SetEcho(false);
        UseLayers();
        Box("Floor", {0.f, -0.5f, 0.f}, {16.f, 1.f, 12.f}, GROUND);
        for (int i = 0; i < 6; ++i) {
            const Vector3 at(-5.f + 5.f * static_cast<float>(i % 3), 0.4f, -2.5f + 5.f * static_cast<float>(i / 3));
            Box("Table", at, {1.6f, 0.8f, 1.2f}, OBSTACLE);
            points.push_back(at + Vector3(0.f, -0.4f, -1.2f));
            points.push_back(at + Vector3(0.f, -0.4f, 1.2f));
        }
        Box("Counter", {6.5f, 0.5f, 0.f}, {1.f, 1.f, 5.f}, OBSTACLE);
        points.push_back({5.f, 0.f, 0.f});
        points.push_back({-7.f, 0.f, 5.f}); // the door
        rt.activeScene()->CreateGameObject("Restaurant")->AddComponent<NavSurface>()->SetSize({18.f, 6.f, 14.f});
        for (int i = 0; i < visitorCount; ++i) {
            GameObject* go = rt.activeScene()->CreateGameObject("Visitor");
            go->transform()->SetPosition(points[static_cast<size_t>(i) % points.size()]);
            go->AddComponent<NavAgent>();
            auto* v = go->AddComponent<Visitor>();
            v->round = &points;
            v->next = static_cast<size_t>(i * 3 + 1) % points.size();
            visitors.push_back(v);
        }
        // The walk settles into its steady pattern.
        for (int i = 0; i < 120; ++i) {
            rt.Frame(FRAME);
        }
    }
};

// The whole frame of a scene that holds only the restaurant: the crowd step and the visitors'
// Update, plus the runtime's own empty phases.
void BM_RestaurantFrame(benchmark::State& state) {
    Restaurant r(static_cast<int>(state.range(0)));
    int legsBefore = 0;
    for (Visitor* v : r.visitors) {
        legsBefore += v->legs;
    }
    for (auto _ : state) {
        r.rt.Frame(FRAME);
    }
    int legs = -legsBefore;
    for (Visitor* v : r.visitors) {
        legs += v->legs;
    }
    state.counters["legs"] = legs;
    state.counters["agents"] = static_cast<double>(r.rt.GetSystem<NavSystem>()->agentCount());
}
BENCHMARK(BM_RestaurantFrame)->Arg(12)->Arg(24)->Unit(benchmark::kMicrosecond);

// NavSystem's turn of the frame (the crowd step, the poses written to the nodes) with the visitors'
// choice of their next points, without the rest of the runtime's frame.
void BM_RestaurantCrowdStep(benchmark::State& state) {
    Restaurant r(static_cast<int>(state.range(0)));
    NavSystem* nav = r.rt.GetSystem<NavSystem>();
    for (auto _ : state) {
        for (Visitor* v : r.visitors) {
            v->Update();
        }
        nav->AfterRoutines(FRAME);
    }
}
BENCHMARK(BM_RestaurantCrowdStep)->Arg(12)->Unit(benchmark::kMicrosecond);

// Walks back and forth between two points.
class Shuttle : public Behaviour {
public:
    Vector3 ends[2];
    bool toFirst = false;
    void Update() override {
        NavAgent* agent = GetComponent<NavAgent>();
        if (!agent->hasDestination() || agent->HasArrived()) {
            toFirst = !toFirst;
            agent->SetDestination(ends[toFirst ? 0 : 1]);
        }
    }
};

// The peer workload's agents alone: 20 shuttles on a 60 x 60 floor among 20 boxes, whole frames.
void BM_OpenFloorFrame(benchmark::State& state) {
    Log::SetEcho(false);
    UseLayers();
    Runtime rt;
    Random::InitState(7);
    auto box = [&](Vector3 at, Vector3 size, int layer) {
        GameObject* go = rt.activeScene()->CreateGameObject("Box");
        go->SetLayer(layer);
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>()->SetSize(size);
    };
    box({0.f, -0.5f, 0.f}, {60.f, 1.f, 60.f}, GROUND);
    for (int i = 0; i < 20; ++i) {
        box({Random::Range(-27.f, 27.f), 0.75f, Random::Range(-27.f, 27.f)},
            {Random::Range(1.f, 3.f), 1.5f, Random::Range(1.f, 3.f)}, OBSTACLE);
    }
    rt.activeScene()->CreateGameObject("Surface")->AddComponent<NavSurface>()->SetSize({60.f, 6.f, 60.f});
    for (int i = 0; i < 20; ++i) {
        GameObject* go = rt.activeScene()->CreateGameObject("Agent");
        auto* shuttle = go->AddComponent<Shuttle>();
        for (Vector3& end : shuttle->ends) {
            end = {Random::Range(-28.f, 28.f), 0.f, Random::Range(-28.f, 28.f)};
        }
        go->transform()->SetPosition(shuttle->ends[0]);
        auto* agent = go->AddComponent<NavAgent>();
        agent->SetSpeed(4.f);
        agent->SetAcceleration(10.f);
    }
    for (int i = 0; i < 120; ++i) {
        rt.Frame(FRAME);
    }
    for (auto _ : state) {
        rt.Frame(FRAME);
    }
}
BENCHMARK(BM_OpenFloorFrame)->Unit(benchmark::kMicrosecond);

// Building a surface at scene load: the restaurant, and a 40 x 40 m island with 30 obstacles.
void BM_SurfaceBuild(benchmark::State& state) {
    Log::SetEcho(false);
    UseLayers();
    Runtime rt;
    const bool island = state.range(0) != 0;
    auto box = [&](Vector3 at, Vector3 size, int layer) {
        GameObject* go = rt.activeScene()->CreateGameObject("Box");
        go->SetLayer(layer);
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>()->SetSize(size);
    };
    const float half = island ? 20.f : 8.f;
    box({0.f, -0.5f, 0.f}, {2.f * half, 1.f, 2.f * half}, GROUND);
    for (int i = 0; i < (island ? 30 : 7); ++i) {
        box({-half + 3.f + static_cast<float>((i * 7) % 11) * (half - 3.f) / 5.5f, 0.5f,
             -half + 3.f + static_cast<float>((i * 5) % 13) * (half - 3.f) / 6.5f},
            {1.5f, 1.f, 1.f + 0.1f * static_cast<float>(i % 7)}, OBSTACLE);
    }
    auto* surface = rt.activeScene()->CreateGameObject("Surface")->AddComponent<NavSurface>();
    surface->SetSize({2.f * half + 2.f, 8.f, 2.f * half + 2.f});
    for (auto _ : state) {
        benchmark::DoNotOptimize(surface->Build());
    }
    state.counters["triangles"] = static_cast<double>(surface->triangleCount());
}
BENCHMARK(BM_SurfaceBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace meadow

BENCHMARK_MAIN();
