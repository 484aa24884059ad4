// Cost of the frame loop itself, per frame: an empty frame, 1,000 behaviours with an Update,
// 1,000 running routines, 1,000 running tweens.
#include "engine/anim/Tweens.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <benchmark/benchmark.h>

namespace meadow {
namespace {

// Shared by the three loaded benchmarks, so a frame of 250 us there means about 250 ns per item,
// the empty frame's cost included.
constexpr int COUNT = 1000;
constexpr float FRAME = 1.f / 60.f;

// A typical small Update: read the clock, move the node.
class Spinner : public Behaviour {
public:
    void Update() override {
        Vector3 p = transform()->localPosition();
        // The position changes in each frame, so the setter is always given a new value.
        p.x += Time::deltaTime();
        transform()->SetLocalPosition(p);
    }
};

class Ticker : public Behaviour {
public:
    int ticks = 0;
    // The loop has no exit, so the routine stays scheduled for the whole run and is resumed once
    // per frame.
    Routine Tick() {
        for (;;) {
            co_await NextFrame{};
            ++ticks;
        }
    }
};

// The baseline: subtract it from the other results to get the cost of their items alone.
void BM_EmptyFrame(benchmark::State& state) {
    Log::SetEcho(false);
    Runtime rt;
    for (auto _ : state) {
        rt.Frame(FRAME);
    }
}
BENCHMARK(BM_EmptyFrame);

void BM_ThousandUpdates(benchmark::State& state) {
    Log::SetEcho(false);
    Runtime rt;
    for (int i = 0; i < COUNT; ++i) {
        rt.activeScene()->CreateGameObject("spinner")->AddComponent<Spinner>();
    }
    // One frame outside the timing, so that what new components do in their first frame is not
    // counted.
    rt.Frame(FRAME);
    for (auto _ : state) {
        rt.Frame(FRAME);
    }
}
BENCHMARK(BM_ThousandUpdates);

void BM_ThousandRoutines(benchmark::State& state) {
    Log::SetEcho(false);
    Runtime rt;
    for (int i = 0; i < COUNT; ++i) {
        auto* t = rt.activeScene()->CreateGameObject("ticker")->AddComponent<Ticker>();
        t->StartRoutine(t->Tick());
    }
    for (auto _ : state) {
        rt.Frame(FRAME);
    }
}
BENCHMARK(BM_ThousandRoutines);

void BM_ThousandTweens(benchmark::State& state) {
    Log::SetEcho(false);
    Runtime rt;
    for (int i = 0; i < COUNT; ++i) {
        auto* go = rt.activeScene()->CreateGameObject("tweened");
        // Half the tweens scale and half move, 500 of each, so the result is a mix of both kinds.
        // Endless loops keep them all running: at 1/60 s a frame, a single pass of one second
        // would be over after about 60 frames, and the rest of the run would time idle objects.
        if (i % 2 == 0) {
            Tweens::DoScale(go->transform(), Vector3{2.f}, 1.f).SetLoops(-1, LoopType::Yoyo);
        } else {
            Tweens::DoMove(go->transform(), Vector3{0.f, 3.f, 0.f}, 1.f).SetLoops(-1, LoopType::Yoyo);
        }
    }
    for (auto _ : state) {
        rt.Frame(FRAME);
    }
}
BENCHMARK(BM_ThousandTweens);

} // namespace
} // namespace meadow

BENCHMARK_MAIN();
