// Cost of the UI per frame: laying out, collecting the draw list and hit testing a tree the size of a busy
// screen (one panel of 30 cells, 61 nodes) and of eight such panels shown over each other, with the
// same eight panels hidden but the first for comparison (a hidden subtree should cost nothing).
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace meadow;

struct UiScene {
    Runtime runtime;
    Canvas* canvas = nullptr;

    // panels x cells buttons, each with an image and a label; all panels shown, or only the first.
    UiScene(int panels, int cells, bool allShown) {
        Input::Reset();
        Scene* scene = runtime.activeScene();
        GameObject* root = scene->CreateGameObject("Canvas");
        root->AddComponent<RectTransform>();
        canvas = root->AddComponent<Canvas>();
        root->AddComponent<GraphicRaycaster>();
        for (int p = 0; p < panels; ++p) {
            GameObject* panel = scene->CreateGameObject("Panel" + std::to_string(p), root->transform());
            auto* prt = panel->AddComponent<RectTransform>();
            prt->SetAnchors({0, 0}, {1, 1});
            prt->SetSizeDelta({-40, -40});
            panel->AddComponent<Image>();
            for (int c = 0; c < cells; ++c) {
                GameObject* cell = scene->CreateGameObject("Cell", panel->transform());
                auto* rt = cell->AddComponent<RectTransform>();
                rt->SetSizeDelta({300, 120});
                rt->SetAnchoredPosition(
                    {static_cast<float>((c % 3) * 320 - 320), static_cast<float>(c / 3 * 130 - 800)});
                cell->AddComponent<Image>();
                cell->AddComponent<Button>();
                GameObject* label = scene->CreateGameObject("Label", cell->transform());
                auto* lrt = label->AddComponent<RectTransform>();
                lrt->SetAnchors({0, 0}, {1, 1});
                lrt->SetSizeDelta({0, 0});
                label->AddComponent<Text>()->SetText("Cell");
            }
            panel->SetActive(allShown || p == 0);
        }
    }
};

void BM_UiLayout(benchmark::State& state) {
    UiScene ui(static_cast<int>(state.range(0)), 30, state.range(1) != 0);
    for (auto _ : state) {
        UiTree::Layout(*ui.canvas);
    }
    state.counters["nodes"] = static_cast<double>(state.range(0) * 61 + 1);
}
BENCHMARK(BM_UiLayout)->Args({1, 1})->Args({8, 1})->Args({8, 0})->ArgNames({"panels", "shown"});

void BM_UiCollectDrawList(benchmark::State& state) {
    UiScene ui(static_cast<int>(state.range(0)), 30, state.range(1) != 0);
    std::vector<UiDrawItem> items;
    for (auto _ : state) {
        items.clear();
        UiTree::Collect(items);
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(BM_UiCollectDrawList)->Args({1, 1})->Args({8, 1})->Args({8, 0})->ArgNames({"panels", "shown"});

void BM_UiRaycast(benchmark::State& state) {
    UiScene ui(static_cast<int>(state.range(0)), 30, state.range(1) != 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(GraphicRaycaster::RaycastTopmost({270, 480}));
    }
}
BENCHMARK(BM_UiRaycast)->Args({1, 1})->Args({8, 1})->Args({8, 0})->ArgNames({"panels", "shown"});

} // namespace

BENCHMARK_MAIN();
