// Cost of drawing a farm-sized frame: 2,000 boxes in 8 colours and 300 crop plants, all in front
// of the game camera, plus 20 blob shadows and a particle burst. Windowed frames need a display
// (run under xvfb-run: llvmpipe, the software rasteriser); the CPU side (collecting, culling,
// sorting into instanced batches) is measured on its own as well, on the same farm with as many
// renderers again behind the camera, which the culling must drop.
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

namespace meadow {
namespace {

constexpr int BOXES = 2000;
constexpr int PLANTS = 300;

Camera* BuildFarm(Scene& scene, bool hiddenToo = false) {
    GameObject* camera = scene.CreateGameObject("Main Camera");
    camera->SetTag(Camera::MAIN_CAMERA_TAG);
    camera->transform()->SetPosition({0.f, 16.f, -14.f});
    camera->transform()->SetEulerAngles({48.f, 0.f, 0.f});
    auto* cam = camera->AddComponent<Camera>();

    GameObject* ground = scene.CreateGameObject("Ground");
    ground->transform()->SetLocalScale({8.f, 1.f, 8.f});
    ground->AddComponent<MeshRenderer>("Plane", Color(0.47f, 0.8f, 0.32f, 1.f));

    const Color palette[8] = {{0.92f, 0.55f, 0.25f, 1.f}, {0.95f, 0.85f, 0.4f, 1.f}, {0.6f, 0.4f, 0.25f, 1.f},
                              {0.9f, 0.9f, 0.92f, 1.f},   {0.85f, 0.3f, 0.3f, 1.f},  {0.3f, 0.55f, 0.95f, 1.f},
                              {0.5f, 0.75f, 0.35f, 1.f},  {0.7f, 0.5f, 0.85f, 1.f}};
    // A 50 x 40 grid of small boxes over the part of the ground the camera sees.
    for (int i = 0; i < BOXES; ++i) {
        GameObject* box = scene.CreateGameObject("Box");
        float x = -12.f + 0.5f * static_cast<float>(i % 50);
        float z = -4.f + 0.5f * static_cast<float>(i / 50);
        box->transform()->SetPosition({x, 0.2f, z});
        box->transform()->SetLocalScale(Vector3(0.35f));
        box->AddComponent<MeshRenderer>("Box", palette[i % 8]);
    }
    Material* crop = Material::GetOrCreate("BenchWheat", ShaderKind::Crop);
    crop->SetColor({0.95f, 0.8f, 0.3f, 1.f});
    crop->SetFloat("_GrowthPercent", 0.8f);
    crop->SetVector("_PlayerPosition", {0.f, 0.f, 2.f, 0.f});
    crop->SetFloat("_PushForce", 35.f);
    for (int i = 0; i < PLANTS; ++i) {
        GameObject* plant = scene.CreateGameObject("Wheat");
        plant->transform()->SetPosition(
            {-4.f + 0.4f * static_cast<float>(i % 20), 0.35f, 0.f + 0.4f * static_cast<float>(i / 20)});
        plant->transform()->SetLocalScale({0.25f, 0.7f, 0.25f});
        plant->AddComponent<MeshRenderer>("Cone", Colors::white, crop);
    }
    for (int i = 0; i < 20; ++i) {
        GameObject* walker = scene.CreateGameObject("Walker");
        walker->transform()->SetPosition({-8.f + static_cast<float>(i), 0.f, 6.f});
        walker->AddComponent<MeshRenderer>("Capsule", Color(0.3f, 0.55f, 0.95f, 1.f));
        walker->AddComponent<BlobShadow>();
    }
    // As many again out of sight, behind the camera.
    for (int i = 0; hiddenToo && i < BOXES; ++i) {
        GameObject* box = scene.CreateGameObject("Hidden");
        box->transform()->SetPosition(
            {-12.f + 0.5f * static_cast<float>(i % 50), 0.2f, -30.f - 0.5f * static_cast<float>(i / 50)});
        box->transform()->SetLocalScale(Vector3(0.35f));
        box->AddComponent<MeshRenderer>("Box", palette[i % 8]);
    }
    GameObject* burst = scene.CreateGameObject("Burst");
    burst->SetActive(false);
    auto* fx = burst->AddComponent<ParticleEffect>();
    fx->settings().looping = true;
    fx->settings().rate = 100.f;
    burst->SetActive(true);
    return cam;
}

void BM_CollectAndBatch(benchmark::State& state) {
    Log::SetEcho(false);
    Input::Reset();
    Runtime runtime;
    Camera* cam = BuildFarm(*runtime.activeScene(), true);
    Renderer renderer; // no GL context: EndFrame is skipped, the batches are still built below
    DrawBatcher batcher;
    for (auto _ : state) {
        renderer.BeginFrame(cam->viewProjection(), 0.f);
        renderer.SubmitScene();
        // What EndFrame batches, which it skips without a context: the renderers the view keeps.
        const ViewProjection& view = renderer.view();
        batcher.Clear();
        for (MeshRenderer* r : MeshRenderer::Visible()) {
            if (!r->isActiveAndEnabled() || !r->mesh()) {
                continue;
            }
            const Matrix4& model = r->transform()->localToWorldMatrix();
            const Vector3 centre = Vector3(model * Vector4(r->mesh()->bounds().center, 1.f));
            const float scale = std::max(
                {glm::length(Vector3(model[0])), glm::length(Vector3(model[1])), glm::length(Vector3(model[2]))});
            if (view.SphereVisible(centre, r->mesh()->boundingRadius() * scale)) {
                batcher.Add(r->mesh(), r->sharedMaterial(), model, r->color());
            }
        }
        batcher.Build();
        benchmark::DoNotOptimize(batcher.batches().data());
    }
    state.counters["renderers"] = static_cast<double>(MeshRenderer::Visible().size());
    state.counters["visible"] = static_cast<double>(batcher.instances().size());
    state.counters["batches"] = static_cast<double>(batcher.batches().size());
}
BENCHMARK(BM_CollectAndBatch)->Unit(benchmark::kMillisecond);

void BM_WindowedFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run -a -s \"-screen 0 540x960x24\"");
        return;
    }
    Log::SetEcho(false);
    Input::Reset();
    Window window;
    WindowConfig config;
    config.vsync = false;
    if (!window.Open(config)) {
        state.SkipWithError("no window");
        return;
    }
    {
        Renderer renderer;
        if (!renderer.Init()) {
            state.SkipWithError("renderer");
            return;
        }
        renderer.SetViewport(window.drawableWidth(), window.drawableHeight());
        Runtime runtime;
        Camera* cam = BuildFarm(*runtime.activeScene());
        for (auto _ : state) {
            runtime.Frame(1.f / 60.f);
            renderer.RenderScene(cam, static_cast<float>(runtime.time().unscaledTime));
            // The software rasteriser works behind the call; wait for the picture to be done.
            glFinish();
            window.SwapBuffers();
        }
        // To see what was measured: MEADOW_BENCH_SCREENSHOT=frame.png
        if (const char* shot = std::getenv("MEADOW_BENCH_SCREENSHOT")) {
            renderer.RenderScene(cam, 0.f);
            renderer.SaveScreenshot(shot);
        }
        state.counters["visible"] = static_cast<double>(renderer.stats().visible);
        state.counters["batches"] = static_cast<double>(renderer.stats().batches);
        state.counters["particles"] = static_cast<double>(renderer.stats().particles);
        renderer.Shutdown();
    }
    window.Close();
}
BENCHMARK(BM_WindowedFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
} // namespace meadow

BENCHMARK_MAIN();
