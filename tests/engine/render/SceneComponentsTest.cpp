/*
 * Exercises the components that feed the renderer (mesh renderers, cameras, particle effects and
 * blob shadows) on a live scene. Components are put on scene objects, switched on and off, and
 * then looked for in static lists and lookups such as MeshRenderer::Visible and Camera::main,
 * which answer for the current Runtime. Where a result depends on time or on destruction, the test
 * first advances the scene with Frames or Seconds.
 */
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "support/SceneFixture.h"

#include <algorithm>

namespace meadow {
namespace {

using test::SceneFixture;

// Compares pointers and does not dereference r, so it may be asked about a renderer that has been
// destroyed.
bool Listed(const MeshRenderer* r) {
    const auto& v = MeshRenderer::Visible();
    return std::find(v.begin(), v.end(), r) != v.end();
}

class RenderComponents : public SceneFixture {};

TEST_F(RenderComponents, OnlyEnabledRenderersOnActiveObjectsAreListed) {
    GameObject* parent = Create("Parent");
    auto* a = Create("A", parent)->AddComponent<MeshRenderer>("Box", Colors::white);
    auto* b = Create("B")->AddComponent<MeshRenderer>("Sphere", Colors::white);
    auto* c = Create("C")->AddComponent<MeshRenderer>("Cone", Colors::white);
    EXPECT_TRUE(Listed(a) && Listed(b) && Listed(c));

    // One is hidden by its own flag and the other through its parent, while c stays listed as the
    // control.
    b->SetEnabled(false);
    parent->SetActive(false);
    EXPECT_FALSE(Listed(a));
    EXPECT_FALSE(Listed(b));
    EXPECT_TRUE(Listed(c));

    parent->SetActive(true);
    b->SetEnabled(true);
    EXPECT_TRUE(Listed(a) && Listed(b));

    Destroy(c->gameObject());
    // The list is checked after a frame has run, so the renderer need not vanish at the moment of
    // the Destroy call.
    Frames(1);
    EXPECT_FALSE(Listed(c));
    EXPECT_EQ(MeshRenderer::Visible().size(), 2u);
}

TEST_F(RenderComponents, RendererResolvesMeshAndMaterialByName) {
    // The lower case name must find the same mesh as "Cylinder" does.
    auto* r = Create("R")->AddComponent<MeshRenderer>("cylinder", Color(1.f, 0.f, 0.f, 1.f));
    EXPECT_EQ(r->mesh(), Mesh::Find("Cylinder"));
    EXPECT_EQ(r->sharedMaterial(), Material::Default());
    Material* crop = Material::GetOrCreate("TestRendererCrop", ShaderKind::Crop);
    r->SetSharedMaterial("TestRendererCrop");
    EXPECT_EQ(r->sharedMaterial(), crop);
    // A null material falls back to the default one, whereas an unknown mesh name below leaves the
    // renderer with no mesh.
    r->SetSharedMaterial(nullptr);
    EXPECT_EQ(r->sharedMaterial(), Material::Default());
    r->SetMesh("NoSuchShape");
    EXPECT_EQ(r->mesh(), nullptr);

    r->SetMesh("Box");
    r->transform()->SetPosition({10.f, 0.f, 0.f});
    r->transform()->SetLocalScale({2.f, 4.f, 2.f});
    r->transform()->SetRotation(Euler(0.f, 45.f, 0.f));
    // The unit box has half extents 1, 2 and 1 after scaling. Turned 45 degrees about Y, its x
    // reach is cos 45 + sin 45, about 1.414.
    Bounds b = r->worldBounds();
    EXPECT_NEAR(b.center.x, 10.f, 1e-4f);
    EXPECT_NEAR(b.extents.y, 2.f, 1e-4f);
    EXPECT_NEAR(b.extents.x, std::sqrt(2.f), 1e-4f); // a turned square reaches further
}

TEST_F(RenderComponents, MainCameraPrefersTheTaggedOne) {
    EXPECT_EQ(Camera::main(), nullptr);
    auto* plain = Create("Plain")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), plain);
    GameObject* tagged = Create("Main");
    tagged->SetTag(Camera::MAIN_CAMERA_TAG);
    auto* main = tagged->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), main);
    // An inactive camera does not count even when tagged, so the plain one takes over again.
    tagged->SetActive(false);
    EXPECT_EQ(Camera::main(), plain);
    Destroy(plain->gameObject());
    Frames(1);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderComponents, CameraProjectsThroughItsTransformOntoTheScreenSize) {
    Input::SetScreenSize(540, 960);
    auto* cam = Create("Camera")->AddComponent<Camera>();
    cam->transform()->SetPosition({0.f, 10.f, -8.f});
    cam->transform()->SetEulerAngles({50.f, 0.f, 0.f});
    EXPECT_EQ(cam->pixelWidth(), 540);
    EXPECT_EQ(cam->pixelHeight(), 960);

    Vector3 ground = cam->WorldToScreenPoint({0.f, 0.f, 0.f});
    EXPECT_GT(ground.x, 0.f);
    EXPECT_LT(ground.x, 540.f);
    EXPECT_GT(ground.y, 0.f);
    EXPECT_LT(ground.y, 960.f);
    EXPECT_GT(ground.z, 0.f);
    EXPECT_GT(cam->WorldToScreenPoint({2.f, 0.f, 0.f}).x, ground.x);
    // Farther along +Z on the ground is higher on the screen.
    EXPECT_LT(cam->WorldToScreenPoint({0.f, 0.f, 3.f}).y, ground.y);

    // A ray through the ground point's pixel comes back to the ground point.
    Ray ray = cam->ScreenToWorldRay({ground.x, ground.y});
    // Solves origin.y + t * direction.y = 0 for the ground plane. The camera looks down at 50
    // degrees, so the divisor is not zero here.
    float t = -ray.origin.y / ray.direction.y;
    EXPECT_NEAR(ray.GetPoint(t).x, 0.f, 1e-3f);
    EXPECT_NEAR(ray.GetPoint(t).z, 0.f, 1e-3f);
    // The z from WorldToScreenPoint goes back in with the pixel, so the depth has to survive the
    // round trip too.
    Vector3 back = cam->ScreenToWorldPoint(ground);
    EXPECT_NEAR(glm::length(back), 0.f, 1e-3f);

    Input::SetScreenSize(1080, 1920);
    // Both sides of the screen double, so the aspect stays and the same world point lands at twice
    // the x.
    EXPECT_NEAR(cam->WorldToScreenPoint({0.f, 0.f, 0.f}).x, ground.x * 2.f, 1e-2f);
    // The screen size is static state, so it is put back for later tests.
    Input::Reset();
}

// Settings are in place before the object wakes, as a template's fields would be.
ParticleEffect* MakeEffect(GameObject* go, bool looping) {
    bool active = go->activeSelf();
    go->SetActive(false);
    auto* e = go->AddComponent<ParticleEffect>();
    e->settings().playOnAwake = false;
    e->settings().looping = looping;
    e->settings().count = 8;
    e->settings().lifetime = 0.5f;
    // Restores the state the object came with, so one handed over inactive does not wake here.
    go->SetActive(active);
    return e;
}

TEST_F(RenderComponents, BurstPlaysUntilItsLastParticleDies) {
    GameObject* go = Create("Effect");
    ParticleEffect* e = MakeEffect(go, false);
    EXPECT_FALSE(e->isPlaying()); // not playing on awake

    go->transform()->SetPosition({5.f, 1.f, 0.f});
    e->Play();
    EXPECT_TRUE(e->isPlaying());
    EXPECT_EQ(e->particles().size(), 8u);
    Frames(10);
    EXPECT_TRUE(e->isPlaying());
    // The wide tolerance leaves room for the flight since the burst at x = 5.
    EXPECT_NEAR(e->particles()[0].position.x, 5.f, 2.f);
    // Together with the ten frames this outlasts the 0.5 s lifetime, so the effect ends and leaves
    // Live() without a Stop.
    Seconds(0.6f);
    EXPECT_FALSE(e->isPlaying());
    EXPECT_TRUE(e->particles().empty());
    EXPECT_TRUE(std::find(ParticleEffect::Live().begin(), ParticleEffect::Live().end(), e) ==
                ParticleEffect::Live().end());
}

TEST_F(RenderComponents, ParticlesFallAndFade) {
    ParticleEffect* e = MakeEffect(Create("Effect"), false);
    // With no launch speed the particle has no rise of its own, so the drop measured below comes
    // from gravity.
    e->settings().speed = 0.f;
    e->settings().gravity = 10.f;
    e->Play();
    float y0 = e->particles()[0].position.y;
    Color c0 = e->ColorOf(e->particles()[0]);
    Frames(20);
    ASSERT_FALSE(e->particles().empty());
    EXPECT_LT(e->particles()[0].position.y, y0 - 0.2f);
    EXPECT_LT(e->ColorOf(e->particles()[0]).a, c0.a);
}

TEST_F(RenderComponents, LoopingEffectStreamsUntilStopped) {
    ParticleEffect* e = MakeEffect(Create("Effect"), true);
    e->settings().rate = 30.f;
    e->Play();
    Seconds(2.f);
    EXPECT_TRUE(e->isPlaying());
    // A rate of 30 a second with a 0.5 s lifetime keeps about 15 in the air, well above the bound.
    EXPECT_GT(e->particles().size(), 5u);
    e->Stop();
    EXPECT_FALSE(e->isPlaying());
    EXPECT_FALSE(e->particles().empty()); // the particles in the air finish their flight
    Seconds(1.f);
    EXPECT_TRUE(e->particles().empty());
}

TEST_F(RenderComponents, PlayOnAwakeRestartsOnEveryActivationAndHidingClears) {
    GameObject* go = Create("Marker");
    // Inactive while the settings are made, so that looping is set before the object wakes. The
    // playOnAwake setting stays at its default, which must be on.
    go->SetActive(false);
    auto* e = go->AddComponent<ParticleEffect>();
    e->settings().looping = true;
    go->SetActive(true);
    EXPECT_TRUE(e->isPlaying());
    Frames(10);
    // Unlike Stop, hiding drops the live particles at once.
    go->SetActive(false);
    EXPECT_FALSE(e->isPlaying());
    EXPECT_TRUE(e->particles().empty());
    go->SetActive(true);
    EXPECT_TRUE(e->isPlaying());
}

TEST_F(RenderComponents, EffectsLeaveTheGamesRandomSequenceAlone) {
    Random::InitState(7);
    // A braced list is evaluated left to right, so the values are stored in the order drawn. An
    // effect drawing from Random would shift the second run against them.
    float expected[3] = {Random::value(), Random::value(), Random::value()};
    Random::InitState(7);
    ParticleEffect* e = MakeEffect(Create("Effect"), false);
    e->Play();
    Frames(3);
    for (float v : expected) {
        EXPECT_EQ(Random::value(), v);
    }
}

TEST_F(RenderComponents, BlobShadowsAreListedWhileShown) {
    GameObject* go = Create("Player");
    auto* s = go->AddComponent<BlobShadow>();
    auto listed = [&] {
        return std::find(BlobShadow::Visible().begin(), BlobShadow::Visible().end(), s) != BlobShadow::Visible().end();
    };
    EXPECT_TRUE(listed());
    go->SetActive(false);
    EXPECT_FALSE(listed());
}

// The lists the renderer draws from and the particles' seeds belong to the runtime: one made inside
// another sees none of the outer's objects, and a later one gives the same particles as the first.
TEST_F(RenderComponents, ListsAndParticleSeedsBelongToTheRuntime) {
    auto* renderer = Create("R")->AddComponent<MeshRenderer>("Box", Colors::white);
    auto* camera = Create("C")->AddComponent<Camera>();
    auto* shadow = Create("S")->AddComponent<BlobShadow>();
    ParticleEffect* effect = MakeEffect(Create("E"), false);
    effect->Play();
    // A copy, because the effect and its runtime are destroyed before the comparison.
    const std::vector<ParticleEffect::Particle> first = effect->particles();
    {
        // Becomes the current runtime for this block. The outer one must answer again once it is
        // destroyed.
        Runtime inner;
        EXPECT_TRUE(MeshRenderer::Visible().empty());
        EXPECT_TRUE(BlobShadow::Visible().empty());
        EXPECT_TRUE(ParticleEffect::Live().empty());
        EXPECT_EQ(Camera::main(), nullptr);
    }
    EXPECT_TRUE(Listed(renderer));
    EXPECT_EQ(Camera::main(), camera);
    EXPECT_EQ(BlobShadow::Visible(), std::vector<BlobShadow*>{shadow});

    // Reset first: assigning alone would build the new runtime while the old one still lived. From
    // here the earlier component pointers dangle and must not be used.
    runtime.reset();
    runtime = std::make_unique<Runtime>();
    ParticleEffect* again = MakeEffect(scene()->CreateGameObject("E"), false);
    again->Play();
    ASSERT_EQ(again->particles().size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(again->particles()[i].velocity, first[i].velocity) << i;
    }
}

} // namespace
} // namespace meadow
