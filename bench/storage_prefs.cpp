// Cost of one durable Prefs write on a file database, against a frame budget of 16 ms.
// The FULL variants show what an fsync per commit would cost instead of synchronous=NORMAL.
#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// On the disk the game would use (not a tmpfs), so syncs cost what they cost.
fs::path BenchDir() {
    fs::path dir = fs::current_path() / "bench-storage-prefs";
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string BuildersRecord() {
    std::string text = "{\"BuilderDatas\":[";
    for (int i = 0; i < 16; ++i) {
        text += (i > 0 ? "," : "") + std::string("{\"BuilderType\":") + std::to_string(i) + ",\"Status\":false}";
    }
    return text + "]}";
}

// A mean hides the rare slow write (a WAL checkpoint); the frame cares about the worst one.
class Latencies {
public:
    explicit Latencies(benchmark::State& state) : _state(state) { _samples.reserve(1 << 20); }
    ~Latencies() {
        if (_samples.empty()) {
            return;
        }
        std::sort(_samples.begin(), _samples.end());
        _state.counters["p99_us"] = _samples[_samples.size() * 99 / 100];
        _state.counters["max_us"] = _samples.back();
    }
    template <class F> void Time(F&& f) {
        auto start = std::chrono::steady_clock::now();
        f();
        _samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }

private:
    benchmark::State& _state;
    std::vector<double> _samples;
};

class FilePrefs {
public:
    fs::path dir = BenchDir();
    FilePrefs() { meadow::Prefs::Open((dir / meadow::Prefs::FILE_NAME).string()); }
    ~FilePrefs() {
        meadow::Prefs::Close();
        fs::remove_all(dir);
    }
};

void BM_SetInt(benchmark::State& state) {
    FilePrefs prefs;
    Latencies latencies(state);
    int i = 0;
    for (auto _ : state) {
        latencies.Time([&] { meadow::Prefs::SetInt("Farm_SaveUpgradesData3", i++); });
    }
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond);

void BM_SetStringMoney(benchmark::State& state) {
    FilePrefs prefs;
    Latencies latencies(state);
    int i = 0;
    for (auto _ : state) {
        std::string record = "{\"Money\":" + std::to_string(i++) + "}";
        latencies.Time([&] { meadow::Prefs::SetString("Farm_SaveData", record); });
    }
}
BENCHMARK(BM_SetStringMoney)->Unit(benchmark::kMicrosecond);

void BM_SetStringBuilders(benchmark::State& state) {
    FilePrefs prefs;
    Latencies latencies(state);
    std::string record = BuildersRecord();
    size_t flag = record.find("false");
    int i = 0;
    for (auto _ : state) {
        record.replace(flag, 5, i++ % 2 == 0 ? "fals0" : "false");
        latencies.Time([&] { meadow::Prefs::SetString("Farm_SaveBuilderData", record); });
    }
}
BENCHMARK(BM_SetStringBuilders)->Unit(benchmark::kMicrosecond);

// Saves at a game's pace (the money record every second, bursts at focus loss), compressed to one
// write every 2 ms: the WAL is copied back by the checkpoint thread between writes, so no
// write waits for a sync. The tight loops above outrun that thread and hit the WAL size limit.
void BM_SetStringPaced(benchmark::State& state) {
    FilePrefs prefs;
    Latencies latencies(state);
    int i = 0;
    for (auto _ : state) {
        std::string record = "{\"Money\":" + std::to_string(i++) + "}";
        latencies.Time([&] { meadow::Prefs::SetString("Farm_SaveData", record); });
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetStringPaced)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The focus-loss save: every record in one transaction, normal or synced for a power cut (what a
// purchase or an upgrade costs: the same commit plus one sync of the log).
void SaveGroup(benchmark::State& state, meadow::Prefs::Durability durability) {
    FilePrefs prefs;
    Latencies latencies(state);
    const std::string builders = BuildersRecord();
    int i = 0;
    for (auto _ : state) {
        latencies.Time([&] {
            meadow::Prefs::Transaction group(durability);
            meadow::Prefs::SetString("Farm_SaveData", "{\"Money\":" + std::to_string(i++) + "}");
            meadow::Prefs::SetString("Farm_SaveBuilderData", builders);
            meadow::Prefs::SetString("Farm_SaveAnimalsData", "{\"Dog\":false}");
            for (int level = 0; level < 7; ++level) {
                meadow::Prefs::SetInt("Farm_SaveUpgradesData" + std::to_string(level), i % 5);
            }
        });
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(SaveGroup, normal, meadow::Prefs::Durability::Normal)->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK_CAPTURE(SaveGroup, power_safe, meadow::Prefs::Durability::PowerSafe)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(500);

// A read once the store is open: answered from the records loaded at the open.
void BM_GetIntLoaded(benchmark::State& state) {
    FilePrefs prefs;
    meadow::Prefs::SetInt("Tutor", 5);
    for (auto _ : state) {
        benchmark::DoNotOptimize(meadow::Prefs::GetInt("Tutor"));
    }
}
BENCHMARK(BM_GetIntLoaded);

// A read from the file: the store opened on a database holding a save's records, one key read,
// closed again (what the game's start pays before its first read).
void BM_GetIntFromFile(benchmark::State& state) {
    FilePrefs prefs;
    const std::string path = meadow::Prefs::Path();
    {
        meadow::Prefs::Transaction group(meadow::Prefs::Durability::Normal);
        meadow::Prefs::SetString("Farm_SaveBuilderData", BuildersRecord());
        meadow::Prefs::SetString("Farm_SaveData", "{\"Money\":70}");
        for (int level = 0; level < 7; ++level) {
            meadow::Prefs::SetInt("Farm_SaveUpgradesData" + std::to_string(level), level);
        }
        meadow::Prefs::SetInt("Tutor", 5);
    }
    meadow::Prefs::Close();
    int read = 0;
    for (auto _ : state) {
        meadow::Prefs::Open(path);
        read += meadow::Prefs::GetInt("Tutor");
        meadow::Prefs::Close();
    }
    if (read != 5 * static_cast<int>(state.iterations())) {
        state.SkipWithError("the key was not read back from the file");
    }
    meadow::Prefs::Open(path);
}
BENCHMARK(BM_GetIntFromFile)->Unit(benchmark::kMicrosecond);

void BM_SetIntInMemory(benchmark::State& state) {
    meadow::Prefs::OpenInMemory();
    int i = 0;
    for (auto _ : state) {
        meadow::Prefs::SetInt("k", i++);
    }
    meadow::Prefs::Close();
}
BENCHMARK(BM_SetIntInMemory);

// The same upsert on raw SQLite in WAL mode, with the given synchronous setting.
void RawUpsert(benchmark::State& state, const char* synchronous) {
    fs::path dir = BenchDir();
    sqlite3* db = nullptr;
    sqlite3_open((dir / "raw.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, (std::string("PRAGMA synchronous=") + synchronous).c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE t (key TEXT PRIMARY KEY, value) WITHOUT ROWID", nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES ('k', ?1) ON CONFLICT (key) DO UPDATE SET value = excluded.value", -1,
                       &upsert, nullptr);
    Latencies latencies(state);
    int i = 0;
    for (auto _ : state) {
        latencies.Time([&] {
            sqlite3_bind_int(upsert, 1, i++);
            sqlite3_step(upsert);
            sqlite3_reset(upsert);
        });
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    fs::remove_all(dir);
}
BENCHMARK_CAPTURE(RawUpsert, normal, "NORMAL")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RawUpsert, full, "FULL")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    meadow::Log::SetEcho(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
