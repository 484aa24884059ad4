// Cost of a crop field per frame: idle, and with a cutter inside whose saw reaches nothing (the
// steady cost of the interleaved pass over a third of the plants), for fields of 200 and 2,000
// plants; and the sampled nearest-plant search that grass workers call.
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "game/fields/Field.h"
#include "game/fields/GrassCutter.h"
#include "game/resources/BackStacker.h"
#include "game/resources/ResourceChunkFactory.h"
#include "game/resources/ResourcePrefabsContainer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace meadow {
namespace {

constexpr float FRAME = 1.f / 60.f;
constexpr float SPACING = 0.5f;

// A square field of about `plants` plants over ground, initialised and past its first frame.
struct FieldScene {
    explicit FieldScene(int plants, bool withCutter) {
        Log::SetEcho(false);
        Random::InitState(3);
        catalogue._resources = {{ResourceType::GreenGrass, 1, Template::Find("GreenGrass"), 0}};
        factory.Init(&catalogue);
        material = std::make_unique<Material>("BenchFieldCrop", ShaderKind::Crop);
        Scene* scene = runtime.activeScene();
        float side = std::sqrt(static_cast<float>(plants)) * SPACING;

        GameObject* ground = scene->CreateGameObject("Ground");
        ground->SetLayer(1);
        ground->transform()->SetPosition({0.f, -0.5f, 0.f});
        ground->AddComponent<BoxCollider>()->SetSize({side + 4.f, 1.f, side + 4.f});

        GameObject* go = scene->CreateGameObject("Field");
        GameObject* area = scene->CreateGameObject("Area", go->transform());
        area->transform()->SetLocalScale({side + 0.01f, 1.f, side + 0.01f});
        auto* box = area->AddComponent<BoxCollider>();
        box->SetIsTrigger(true);
        field = go->AddComponent<Field>();
        Field::Setup setup;
        setup.collider = box;
        setup.grassTemplate = Template::Find("GrassPlant");
        setup.particleTemplate = Template::Find("GrassCutEffect");
        setup.grassMaterial = material.get();
        setup.layerMask = 1u << 1;
        setup.offsetX = SPACING;
        setup.offsetZ = SPACING;
        setup.spawnRate = 3;
        field->Configure(setup);
        field->Init(&factory);

        if (withCutter) {
            GameObject* c = scene->CreateGameObject("Cutter");
            c->transform()->SetPosition({side, 0.f, side});
            auto* stack = c->AddComponent<BackStacker>();
            stack->Init(&catalogue, &factory, nullptr, nullptr);
            cutter = c->AddComponent<GrassCutter>();
            cutter->BackStacker = stack;
            cutter->SawSize = 0.01f;
            cutter->IsPlayer = false;
            cutter->SetCutPoints({c->transform()});
            field->CharacterEnter(cutter);
        }
        runtime.Frame(FRAME);
        runtime.Frame(FRAME);
    }

    Runtime runtime;
    ResourcePrefabsContainer catalogue;
    ResourceChunkFactory factory;
    std::unique_ptr<Material> material;
    Field* field = nullptr;
    GrassCutter* cutter = nullptr;
};

void BM_FieldFrame(benchmark::State& state) {
    FieldScene s(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        s.runtime.Frame(FRAME);
    }
    state.counters["plants"] = static_cast<double>(s.field->grassesAmount());
}
BENCHMARK(BM_FieldFrame)->ArgsProduct({{200, 2000}, {0, 1}})->ArgNames({"plants", "cutter"});

void BM_NearestGrass(benchmark::State& state) {
    FieldScene s(static_cast<int>(state.range(0)), false);
    float side = std::sqrt(static_cast<float>(state.range(0))) * SPACING;
    float x = 0.f;
    for (auto _ : state) {
        x = x > side ? -side : x + 0.37f;
        benchmark::DoNotOptimize(s.field->GetNearestGrass({x, 0.5f * x}));
    }
}
BENCHMARK(BM_NearestGrass)->Arg(200)->Arg(2000)->ArgName("plants");

} // namespace
} // namespace meadow

BENCHMARK_MAIN();
