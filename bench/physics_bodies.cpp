// Cost per body of creating, stepping and destroying many kinematic trigger bodies (items lying
// about and flying): each a node with a kinematic rigid body and a trigger box, laid on a grid
// above a floor, under group nodes of 50 (so that the scene's list of roots stays short). A frame
// is one physics step; a tenth of the bodies move each frame, and 20 static trigger zones stand
// among them. The cost per body should not grow with the count.
//
//   bench_physics_bodies                 500, 2,000 and 8,000 bodies
//   bench_physics_bodies --n 4000        one size
//   options: --frames N (200) --repeat N (3, the best is shown)
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace meadow {
namespace {

constexpr float STEP = 0.02f;
constexpr int GROUP = 50;

using Clock = std::chrono::steady_clock;

double MicrosSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

struct Figures {
    double create = 0.0;  // us per body, up to the end of the first step
    double build = 0.0;   // of which the objects with their registration
    double frame = 0.0;   // us per body and frame
    double destroy = 0.0; // us per body
    size_t pairs = 0;
};

Figures RunOnce(int n, int frames) {
    Runtime rt;
    rt.time().fixedDeltaTime = STEP;
    Scene* s = rt.activeScene();
    GameObject* floor = s->CreateGameObject("Floor");
    floor->transform()->SetPosition({0.f, -0.5f, 0.f});
    floor->AddComponent<BoxCollider>()->SetSize({1000.f, 1.f, 1000.f});
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    for (int i = 0; i < 20; ++i) {
        GameObject* zone = s->CreateGameObject("Zone");
        zone->transform()->SetPosition({1.5f * side * (i % 5) / 5.f, 1.f, 1.5f * side * (i / 5) / 4.f});
        auto* box = zone->AddComponent<BoxCollider>();
        box->SetSize({3.f, 2.f, 3.f});
        box->SetIsTrigger(true);
    }
    rt.Frame(STEP);

    Figures f;
    std::vector<GameObject*> groups;
    std::vector<GameObject*> bodies;
    bodies.reserve(n);
    Clock::time_point start = Clock::now();
    for (int i = 0; i < n; ++i) {
        if (i % GROUP == 0) {
            groups.push_back(s->CreateGameObject("Items"));
        }
        GameObject* go = s->CreateGameObject("Item", groups.back()->transform());
        go->transform()->SetPosition({1.5f * (i % side), 1.f, 1.5f * (i / side)});
        auto* rb = go->AddComponent<RigidBody>();
        rb->SetIsKinematic(true);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(Vector3(0.5f));
        box->SetIsTrigger(true);
        bodies.push_back(go);
    }
    f.build = MicrosSince(start) / n;
    rt.Frame(STEP); // the first step places them all
    f.create = MicrosSince(start) / n;

    start = Clock::now();
    for (int k = 0; k < frames; ++k) {
        for (int i = k % 10; i < n; i += 10) {
            bodies[i]->transform()->Translate({0.f, 0.f, (k / 10) % 2 == 0 ? 0.05f : -0.05f});
        }
        rt.Frame(STEP);
    }
    f.frame = MicrosSince(start) / frames / n;
    f.pairs = rt.GetSystem<PhysicsWorld>()->triggerPairCount();

    start = Clock::now();
    for (GameObject* go : bodies) {
        Destroy(go);
    }
    rt.Frame(STEP); // the destroys are carried out at the end of the frame
    f.destroy = MicrosSince(start) / n;
    return f;
}

int Main(int argc, char** argv) {
    std::vector<int> sizes = {500, 2000, 8000};
    int frames = 200;
    int repeat = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](int fallback) { return i + 1 < argc ? std::atoi(argv[++i]) : fallback; };
        if (a == "--n") {
            sizes = {std::max(1, value(500))};
        } else if (a == "--frames") {
            frames = std::max(1, value(frames));
        } else if (a == "--repeat") {
            repeat = std::max(1, value(repeat));
        } else {
            std::fprintf(stderr, "usage: %s [--n N] [--frames N] [--repeat N]\n", argv[0]);
            return 2;
        }
    }
    Log::SetEcho(false);
    std::printf("kinematic trigger bodies, %d frames of one step, best of %d runs (us per body)\n", frames, repeat);
    for (int n : sizes) {
        Figures best;
        for (int r = 0; r < repeat; ++r) {
            Figures f = RunOnce(n, frames);
            best.create = r == 0 ? f.create : std::min(best.create, f.create);
            best.build = r == 0 ? f.build : std::min(best.build, f.build);
            best.frame = r == 0 ? f.frame : std::min(best.frame, f.frame);
            best.destroy = r == 0 ? f.destroy : std::min(best.destroy, f.destroy);
            best.pairs = f.pairs;
        }
        std::printf("n %6d   create %8.3f (objects %7.3f)   frame %8.4f   destroy %8.3f   trigger pairs %zu\n", n,
                    best.create, best.build, best.frame, best.destroy, best.pairs);
    }
    return 0;
}

} // namespace
} // namespace meadow

int main(int argc, char** argv) {
    return meadow::Main(argc, argv);
}
