// Cost of writing and reading the save records as JSON (the builders record is the largest).
#include "engine/storage/Json.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Times the JSON conversion of one record, a list of sixteen default entries. Fields pairs each
// member with its JSON key, and writing and reading both go through that one description.
enum class Kind { A, B };

struct Entry {
    Kind Type = Kind::A;
    bool Status = false;
    void Fields(meadow::JsonFields& f) {
        f("BuilderType", Type);
        f("Status", Status);
    }
};

struct List {
    std::vector<Entry> Entries;
    void Fields(meadow::JsonFields& f) { f("BuilderDatas", Entries); }
};

List Sixteen() {
    List list;
    list.Entries.resize(16);
    return list;
}

void BM_ToJsonBuilders(benchmark::State& state) {
    List list = Sixteen();
    for (auto _ : state) {
        benchmark::DoNotOptimize(meadow::Json::ToJson(list));
    }
}
BENCHMARK(BM_ToJsonBuilders);

void BM_FromJsonBuilders(benchmark::State& state) {
    std::string text = meadow::Json::ToJson(Sixteen());
    for (auto _ : state) {
        // A new list each round makes the parse fill an empty vector, so allocating and freeing it
        // count in the time.
        List list;
        benchmark::DoNotOptimize(meadow::Json::FromJson(text, list));
    }
}
BENCHMARK(BM_FromJsonBuilders);

} // namespace

BENCHMARK_MAIN();
