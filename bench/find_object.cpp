// Cost of a scene-wide search in a scene of 2,000 objects (three levels, two components each):
// a type no component is (a singleton asked for before it exists), a type found last in scene
// order, one found first, and a type that 1,900 components are.
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <benchmark/benchmark.h>

namespace meadow {
namespace {

class Filler : public Behaviour {};
class Other : public Component {};
class Missing : public Behaviour {};
class Last : public Behaviour {};
class First : public Behaviour {};

void Populate(Runtime& rt) {
    Scene* scene = rt.activeScene();
    scene->CreateGameObject("first")->AddComponent<First>();
    for (int i = 0; i < 100; ++i) {
        GameObject* root = scene->CreateGameObject("root");
        for (int j = 0; j < 19; ++j) {
            GameObject* child = scene->CreateGameObject("child", root->transform());
            child->AddComponent<Filler>();
            child->AddComponent<Other>();
        }
    }
    scene->CreateGameObject("last")->AddComponent<Last>();
}

template <class T> void BM_Find(benchmark::State& state) {
    Log::SetEcho(false);
    Runtime rt;
    Populate(rt);
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindObjectOfType<T>());
    }
}
BENCHMARK(BM_Find<Missing>)->Name("BM_FindMissing");
BENCHMARK(BM_Find<Last>)->Name("BM_FindLast");
BENCHMARK(BM_Find<First>)->Name("BM_FindFirst");
BENCHMARK(BM_Find<Filler>)->Name("BM_FindCommon");

} // namespace
} // namespace meadow

BENCHMARK_MAIN();
