// Cost of one physics step of a farm-sized scene: a floor, 20 static boxes, 80 trigger boxes and
// 20 capsule characters walking by set velocity through them (one step per frame).
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace meadow {
namespace {

constexpr float STEP = 0.02f;

// Walks a circle: velocity cleared, then the wanted velocity as an impulse, every step.
class Walker : public Behaviour {
public:
    float phase = 0.f;
    int enters = 0;
    void FixedUpdate() override {
        phase += STEP * 0.5f;
        Vector3 dir(std::cos(phase), 0.f, std::sin(phase));
        RigidBody* rb = GetComponent<RigidBody>();
        rb->AddForce(dir * 6.f * rb->mass(), ForceMode::Impulse);
        rb->SetVelocity(Vector3(0.f));
    }
    void OnTriggerEnter(Collider&) override { ++enters; }
};

class Counter : public Component {
public:
    int events = 0;
    void OnTriggerEnter(Collider&) override { ++events; }
    void OnTriggerExit(Collider&) override { ++events; }
};

struct FarmScene {
    Runtime rt;

    FarmScene() {
        Log::SetEcho(false);
        rt.time().fixedDeltaTime = STEP;
        Scene* s = rt.activeScene();
        GameObject* floor = s->CreateGameObject("Floor");
        floor->transform()->SetPosition({0.f, -0.5f, 0.f});
        floor->AddComponent<BoxCollider>()->SetSize({200.f, 1.f, 200.f});
        for (int i = 0; i < 20; ++i) {
            GameObject* wall = s->CreateGameObject("Wall");
            wall->transform()->SetPosition({-40.f + 4.f * i, 1.f, 30.f});
            wall->AddComponent<BoxCollider>()->SetSize({2.f, 2.f, 2.f});
        }
        for (int i = 0; i < 80; ++i) {
            GameObject* zone = s->CreateGameObject("Zone");
            zone->transform()->SetPosition({-36.f + 9.f * (i % 9), 1.f, -36.f + 9.f * (i / 9)});
            auto* box = zone->AddComponent<BoxCollider>();
            box->SetSize({3.f, 2.f, 3.f});
            box->SetIsTrigger(true);
            zone->AddComponent<Counter>();
        }
        for (int i = 0; i < 20; ++i) {
            GameObject* c = s->CreateGameObject("Character");
            c->transform()->SetPosition({-30.f + 3.f * i, 0.f, -10.f + (i % 5) * 5.f});
            auto* rb = c->AddComponent<RigidBody>();
            rb->SetConstraints(RigidBodyConstraints::FreezeRotation);
            auto* capsule = c->AddComponent<CapsuleCollider>();
            capsule->SetCenter({0.f, 1.f, 0.f});
            capsule->SetHeight(2.f);
            capsule->SetRadius(0.4f);
            c->AddComponent<Walker>()->phase = 0.3f * i;
        }
        rt.Frame(STEP);
    }
};

void BM_FarmPhysicsStep(benchmark::State& state) {
    FarmScene scene;
    for (auto _ : state) {
        scene.rt.Frame(STEP);
    }
    PhysicsWorld* world = scene.rt.GetSystem<PhysicsWorld>();
    state.counters["colliders"] = static_cast<double>(world->colliderCount());
    state.counters["pairs"] = static_cast<double>(world->triggerPairCount());
}
BENCHMARK(BM_FarmPhysicsStep);

// A field laying out a 40 x 40 grid of 0.5 m cells among the walls and zones: two downward rays
// per cell, one on the ground's layer and one on every layer but the triggers'.
void BM_GroundRaycast(benchmark::State& state) {
    FarmScene scene;
    int hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        for (int z = 0; z < 40; ++z) {
            for (int x = 0; x < 40; ++x) {
                const Vector3 from{-10.f + 0.5f * static_cast<float>(x), 10.f, -10.f + 0.5f * static_cast<float>(z)};
                hits += Physics::Raycast(from, Vec3::down, 12.f, 1u) ? 1 : 0;
                hits += Physics::Raycast(from, Vec3::down, 12.f, ~0u, hit) ? 1 : 0;
            }
        }
    }
    if (hits != 2 * 1600 * static_cast<int>(state.iterations())) {
        state.SkipWithError("a ray missed the floor");
    }
    state.SetItemsProcessed(state.iterations() * 3200);
}
BENCHMARK(BM_GroundRaycast);

} // namespace
} // namespace meadow

BENCHMARK_MAIN();
