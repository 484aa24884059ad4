// Cost of the dog in a headless frame of the project's Farm scene: the player walks a circle
// around the island's middle with a full stack, with the dog owned (following, its share of the
// stack on its back) or not (the dog waiting by its zone). The difference of the two is what the
// dog costs a frame; with dog:2 the dog follows with nothing on its back (its own cost, without
// the ten more items it carries).
#include "engine/assets/AssetSystem.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/storage/Prefs.h"
#include "game/player/PlayerController.h"
#include "game/resources/BackStacker.h"
#include "game/workers/AnimalsController.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace meadow {
namespace {

constexpr float FRAME = 1.f / 60.f;

struct Farm {
    std::unique_ptr<Runtime> rt;
    PlayerController* player = nullptr;
    float angle = 0.f;

    explicit Farm(int dog) {
        const bool withDog = dog != 0;
        Log::SetEcho(false);
        Prefs::OpenInMemory();
        Prefs::DeleteAll();
        Random::InitState(1);
        rt = std::make_unique<Runtime>();
        AssetSystem::Install();
        const auto& list = SceneManager::buildList();
        const auto farm = std::find(list.begin(), list.end(), "scenes/Farm.json");
        std::string error;
        if (farm == list.end() || !SceneManager::LoadScene(static_cast<int>(farm - list.begin()), &error)) {
            std::fprintf(stderr, "bench_farm_dog: the Farm scene does not load: %s\n", error.c_str());
            std::exit(1);
        }
        rt->Frame(FRAME);
        player = FindObjectOfType<PlayerController>();
        auto* animals = FindObjectOfType<AnimalsController>();
        BackStacker* carried = player ? player->GetComponent<BackStacker>() : nullptr;
        if (!carried || !animals) {
            std::fprintf(stderr, "bench_farm_dog: no player or animals controller\n");
            std::exit(1);
        }
        if (withDog) {
            animals->ActivateBehaviour(AnimalType::Dog);
        }
        const Template grass = Template::Find("GreenGrass");
        // With dog 2 the dog follows with an empty back: the player's own capacity is filled only.
        const int load = dog == 2 ? carried->capacity() : carried->capacity() + carried->dogCapacity();
        while (carried->GetWeightBackpack() < load) {
            carried->AddResource(Instantiate(grass, player->transform()->position(), IdentityQuat()),
                                 ResourceType::GreenGrass, true);
        }
        for (int i = 0; i < 120; ++i) {
            Step();
        }
    }

    void Step() {
        angle += 0.02f;
        player->transform()->SetPosition({-4.f + 3.f * std::cos(angle), 0.f, 3.f * std::sin(angle)});
        rt->Frame(FRAME);
    }
};

void BM_FarmFrame(benchmark::State& state) {
    Farm farm(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        farm.Step();
    }
}
BENCHMARK(BM_FarmFrame)->ArgName("dog")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->Iterations(3000);

} // namespace
} // namespace meadow

BENCHMARK_MAIN();
