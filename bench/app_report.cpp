// Cost of the --report json document against the number of stored keys: the report prints every
// key, so it must stay linear in them.
#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void ReportOfManyKeys(benchmark::State& state) {
    meadow::Log::SetEcho(false);
    meadow::Prefs::OpenInMemory();
    meadow::Prefs::DeleteAll();
    for (int i = 0; i < state.range(0); ++i) {
        meadow::Prefs::SetInt("key" + std::to_string(i), i);
    }
    meadow::app::GameSession session{meadow::app::Options{}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(session.ReportJson());
    }
    state.SetComplexityN(state.range(0));
    meadow::Prefs::Close();
}
BENCHMARK(ReportOfManyKeys)->Arg(1000)->Arg(10000)->Arg(60000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
