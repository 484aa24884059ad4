// Cost of a crop field per frame: idle, and with a cutter mowing it row by row at a player's pace
// with a player's saw (cutting, stacking and the regrowth behind it), for fields of 200 and 2,000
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
#include "game/resources/ResourceChunk.h"
#include "game/resources/ResourceChunkFactory.h"
#include "game/resources/ResourcePrefabsContainer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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
            c->transform()->SetPosition({-0.5f * side, 0.f, -0.5f * side});
            auto* stack = c->AddComponent<BackStacker>();
            stack->Init(&catalogue, &factory, nullptr, nullptr);
            cutter = c->AddComponent<GrassCutter>();
            cutter->BackStacker = stack;
            cutter->IsPlayer = false;
            cutter->SetCutPoints({c->transform()});
            field->CharacterEnter(cutter);
        }
        runtime.Frame(FRAME);
        runtime.Frame(FRAME);
        this->side = side;
    }

    // The cutter's next step along rows a metre apart, back and forth over the field, at 6 m/s;
    // a full back stack is emptied (handed over) and the cutter walks on cutting.
    void Mow() {
        if (!cutter) {
            return;
        }
        if (cutter->BackStacker->IsFull()) {
            while (ResourceChunk* chunk = cutter->BackStacker->PickLastResourceOfType({ResourceType::GreenGrass})) {
                Destroy(chunk->gameObject());
            }
        }
        field->CharacterEnter(cutter);
        Vector3 p = cutter->transform()->position();
        p.x += _direction * 6.f * FRAME;
        if (std::fabs(p.x) > 0.5f * side) {
            p.x = std::clamp(p.x, -0.5f * side, 0.5f * side);
            _direction = -_direction;
            p.z = p.z + 1.f > 0.5f * side ? -0.5f * side : p.z + 1.f;
        }
        cutter->transform()->SetPosition(p);
    }

    Runtime runtime;
    ResourcePrefabsContainer catalogue;
    ResourceChunkFactory factory;
    std::unique_ptr<Material> material;
    Field* field = nullptr;
    GrassCutter* cutter = nullptr;
    float side = 0.f;

private:
    float _direction = 1.f;
};

void BM_FieldFrame(benchmark::State& state) {
    FieldScene s(static_cast<int>(state.range(0)), state.range(1) != 0);
    int cut = 0;
    int last = s.field->destroyCount();
    for (auto _ : state) {
        s.Mow();
        s.runtime.Frame(FRAME);
        // The field's count starts again from zero when it regrows.
        const int now = s.field->destroyCount();
        cut += now >= last ? now - last : now;
        last = now;
    }
    state.counters["plants"] = static_cast<double>(s.field->grassesAmount());
    state.counters["cut_per_frame"] = static_cast<double>(cut) / static_cast<double>(state.iterations());
    if (s.cutter && cut == 0) {
        state.SkipWithError("the cutter cut nothing");
    }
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
