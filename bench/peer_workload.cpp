// The synthetic scene a peer engine was measured on, timed frame by frame: a 60 x 60 floor with 20
// boxes; 20 capsule characters walking between random points with the player's velocity law; 80
// trigger volumes counting the characters; 1,000 items flying arcs; 200 looping tweens; 20 agents
// walking back and forth between two points on a navigation mesh of the floor, around the boxes.
// Frames of 1/60 s, physics at 50 Hz, a fixed seed.
//
//   bench_peer_workload                      the whole, then each part switched off in turn
//   bench_peer_workload --no-items ...       one configuration
//   bench_peer_workload --grid-agents        the agents seek along paths found on a 2 m grid at
//                                            set-up instead (the peer's own way of doing it)
//   options: --frames N (3000) --warmup N (120) --seed N (7) --repeat N (3, the best mean is shown)
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSettings.h"
#include "engine/nav/NavSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RigidBody.h"
#include "game/player/CharacterMovement.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <queue>
#include <string>
#include <utility>
#include <vector>

namespace meadow {
namespace {

constexpr float FRAME = 1.f / 60.f;
constexpr float HALF_FLOOR = 30.f;
constexpr int GROUND_LAYER = 1;
constexpr int CHARACTER_LAYER = 2;
constexpr int SENSOR_LAYER = 3;
constexpr int OBSTACLE_LAYER = 4;

struct Parts {
    bool physics = true; // floor, boxes and walking characters
    bool triggers = true;
    bool items = true;
    bool tweens = true;
    bool agents = true;
    bool gridAgents = false; // seek along grid paths instead of walking the navigation mesh
};

struct BoxLayout {
    Vector3 center;
    Vector3 size;
};

Vector3 RandomPoint(float margin) {
    return {Random::Range(-HALF_FLOOR + margin, HALF_FLOOR - margin), 0.f,
            Random::Range(-HALF_FLOOR + margin, HALF_FLOOR - margin)};
}

// Walks to a random point at 6 units/s by the player's law (velocity cleared every step, then one
// impulse), then picks the next; gives up on a point it cannot reach in time.
class Walker : public Behaviour {
public:
    static constexpr float SPEED = 6.f;
    static constexpr float ARRIVE_SQR = 0.3f * 0.3f;
    static constexpr float GIVE_UP_SECONDS = 8.f;

    void Begin(CharacterMovement* movement) {
        _movement = movement;
        Next();
    }

    void FixedUpdate() override {
        const Vector3 p = transform()->position();
        _elapsed += Time::fixedDeltaTime();
        if (SqrHorizontalDistance(p, _target) < ARRIVE_SQR || _elapsed > GIVE_UP_SECONDS) {
            Next();
        }
        const Vector3 dir = Normalized(Vector3(_target.x - p.x, 0.f, _target.z - p.z));
        _movement->Rotation(dir, true);
        _movement->Move(dir * SPEED);
        _movement->ResetVelosity();
    }

private:
    void Next() {
        _target = RandomPoint(2.f);
        _elapsed = 0.f;
    }

    CharacterMovement* _movement = nullptr;
    Vector3 _target{0.f};
    float _elapsed = 0.f;
};

class TriggerCounter : public Component {
public:
    int enters = 0;
    int exits = 0;
    void OnTriggerEnter(Collider& other) override { enters += other.layer() == CHARACTER_LAYER; }
    void OnTriggerExit(Collider& other) override { exits += other.layer() == CHARACTER_LAYER; }
};

// An item flying onto a stack: lerp from start to finish plus a height curve, again from the start
// once it lands.
class FlyingItem : public Behaviour {
public:
    Vector3 start{0.f};
    Vector3 finish{0.f};
    float height = 2.f;
    float speed = 1.f;
    const AnimationCurve* curve = nullptr;
    float t = 0.f;

    void Update() override {
        t += Time::deltaTime() * speed;
        const float k = std::min(t, 1.f);
        transform()->SetPosition(Lerp(start, finish, k) + Vector3(0.f, curve->Evaluate(k) * height, 0.f));
        if (t >= 1.f) {
            t = 0.f;
        }
    }
};

// Walks back and forth between two points on the navigation mesh.
class NavShuttle : public Behaviour {
public:
    Vector3 ends[2];
    int legs = 0;

    void Start() override {
        _agent = GetComponent<NavAgent>();
        _agent->SetDestination(ends[1]);
    }
    void Update() override {
        if (_agent->HasArrived()) {
            ++legs;
            _toFirst = !_toFirst;
            _agent->SetDestination(ends[_toFirst ? 0 : 1]);
        }
    }

private:
    NavAgent* _agent = nullptr;
    bool _toFirst = false;
};

// Follows its grid path back and forth with a seek step: desired velocity toward the waypoint,
// steering limited by an acceleration, facing where it goes.
class GridAgent : public Behaviour {
public:
    static constexpr float SPEED = 4.f;
    static constexpr float STEERING = 10.f;
    static constexpr float REACH_SQR = 0.6f * 0.6f;

    std::vector<Vector3> path;
    int legs = 0;

    void Update() override {
        const float dt = Time::deltaTime();
        Vector3 p = transform()->position();
        if (SqrHorizontalDistance(p, path[_next]) < REACH_SQR) {
            if (_next + _step < 0 || _next + _step >= static_cast<int>(path.size())) {
                _step = -_step;
                ++legs;
            }
            _next += _step;
        }
        const Vector3 desired = Normalized(path[static_cast<size_t>(_next)] - p) * SPEED;
        _velocity += ClampMagnitude(desired - _velocity, STEERING * dt);
        p += _velocity * dt;
        transform()->SetPosition(p);
        if (SqrMagnitude(_velocity) > 1e-4f) {
            transform()->SetRotation(Euler(0.f, std::atan2(_velocity.x, _velocity.z) * Mathf::Rad2Deg, 0.f));
        }
    }

private:
    int _next = 1;
    int _step = 1;
    Vector3 _velocity{0.f};
};

bool InsideABox(const std::vector<BoxLayout>& boxes, const Vector3& p, float margin) {
    for (const BoxLayout& b : boxes) {
        if (std::abs(p.x - b.center.x) < b.size.x * 0.5f + margin &&
            std::abs(p.z - b.center.z) < b.size.z * 0.5f + margin) {
            return true;
        }
    }
    return false;
}

// A random point of the floor within +-28 that is not inside a box (with a margin).
Vector3 FreePoint(const std::vector<BoxLayout>& boxes) {
    while (true) {
        Vector3 p{Random::Range(-28.f, 28.f), 0.f, Random::Range(-28.f, 28.f)};
        if (!InsideABox(boxes, p, 0.8f)) {
            return p;
        }
    }
}

// Shortest 8-connected path over a 2 m grid of the floor (30 x 30 cells, cells within 0.5 of a box
// disabled) between two random enabled cells, of at least 4 points.
std::vector<Vector3> GridPath(const std::vector<BoxLayout>& boxes) {
    constexpr int N = 30;
    auto centre = [](int i) { return -HALF_FLOOR + 1.f + 2.f * static_cast<float>(i); };
    std::vector<bool> open(N * N);
    std::vector<int> enabled;
    for (int z = 0; z < N; ++z) {
        for (int x = 0; x < N; ++x) {
            open[static_cast<size_t>(z * N + x)] = !InsideABox(boxes, {centre(x), 0.f, centre(z)}, 0.5f);
            if (open[static_cast<size_t>(z * N + x)]) {
                enabled.push_back(z * N + x);
            }
        }
    }
    while (true) {
        const int from = enabled[static_cast<size_t>(Random::Range(0, static_cast<int>(enabled.size())))];
        const int to = enabled[static_cast<size_t>(Random::Range(0, static_cast<int>(enabled.size())))];
        std::vector<float> cost(N * N, INFINITY);
        std::vector<int> previous(N * N, -1);
        using Entry = std::pair<float, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> frontier;
        cost[static_cast<size_t>(from)] = 0.f;
        frontier.push({0.f, from});
        while (!frontier.empty()) {
            auto [c, cell] = frontier.top();
            frontier.pop();
            if (cell == to) {
                break;
            }
            if (c > cost[static_cast<size_t>(cell)]) {
                continue;
            }
            for (int dz = -1; dz <= 1; ++dz) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = cell % N + dx;
                    const int z = cell / N + dz;
                    if ((dx == 0 && dz == 0) || x < 0 || z < 0 || x >= N || z >= N ||
                        !open[static_cast<size_t>(z * N + x)]) {
                        continue;
                    }
                    const float next = c + ((dx != 0 && dz != 0) ? 1.41421356f : 1.f);
                    if (next < cost[static_cast<size_t>(z * N + x)]) {
                        cost[static_cast<size_t>(z * N + x)] = next;
                        previous[static_cast<size_t>(z * N + x)] = cell;
                        frontier.push({next, z * N + x});
                    }
                }
            }
        }
        std::vector<Vector3> path;
        for (int cell = to; cell >= 0 && cost[static_cast<size_t>(to)] < INFINITY;
             cell = previous[static_cast<size_t>(cell)]) {
            path.push_back({centre(cell % N), 0.f, centre(cell / N)});
        }
        if (path.size() >= 4) {
            std::reverse(path.begin(), path.end());
            return path;
        }
    }
}

struct Result {
    double meanUs = 0.0;
    double medianUs = 0.0;
    int enters = 0;
    int exits = 0;
    int steps = 0;
    int agentLegs = 0;
};

Result Run(const Parts& parts, int warmup, int frames, uint64_t seed) {
    Runtime rt;
    Scene* scene = rt.activeScene();
    AnimationCurve hill = AnimationCurve::Hill();
    std::vector<TriggerCounter*> counters;

    // Each part draws from its own sequence, so switching one off leaves the others as they were.
    Random::InitState(seed);
    std::vector<BoxLayout> boxes;
    for (int i = 0; i < 20; ++i) {
        const Vector3 at = RandomPoint(3.f);
        boxes.push_back({at + Vector3(0.f, 0.75f, 0.f), {Random::Range(1.f, 3.f), 1.5f, Random::Range(1.f, 3.f)}});
    }
    // The floor and the boxes are static colliders of the bodies part; the agents' mesh is built
    // on them, so the agents part makes them when the bodies part is off.
    if (parts.physics || (parts.agents && !parts.gridAgents)) {
        GameObject* floor = scene->CreateGameObject("Floor");
        floor->SetLayer(GROUND_LAYER);
        floor->transform()->SetPosition({0.f, -0.5f, 0.f});
        floor->AddComponent<BoxCollider>()->SetSize({2.f * HALF_FLOOR, 1.f, 2.f * HALF_FLOOR});
        for (const BoxLayout& layout : boxes) {
            GameObject* box = scene->CreateGameObject("Box");
            box->SetLayer(OBSTACLE_LAYER);
            box->transform()->SetPosition(layout.center);
            box->AddComponent<BoxCollider>()->SetSize(layout.size);
        }
    }
    if (parts.physics) {
        for (int i = 0; i < 20; ++i) {
            GameObject* go = scene->CreateGameObject("Character");
            go->SetLayer(CHARACTER_LAYER);
            go->transform()->SetPosition(RandomPoint(2.f));
            auto* rb = go->AddComponent<RigidBody>();
            rb->SetConstraints(RigidBodyConstraints::FreezeRotation);
            auto* capsule = go->AddComponent<CapsuleCollider>();
            capsule->SetCenter({0.f, 1.f, 0.f});
            capsule->SetRadius(0.4f);
            capsule->SetHeight(2.f);
            auto* movement = go->AddComponent<CharacterMovement>();
            movement->Init(rb);
            go->AddComponent<Walker>()->Begin(movement);
        }
    }
    Random::InitState(seed + 1);
    if (parts.triggers) {
        for (int i = 0; i < 80; ++i) {
            GameObject* go = scene->CreateGameObject("Volume");
            go->SetLayer(SENSOR_LAYER);
            go->transform()->SetPosition(RandomPoint(1.5f) + Vector3(0.f, 1.f, 0.f));
            auto* box = go->AddComponent<BoxCollider>();
            box->SetSize({3.f, 2.f, 3.f});
            box->SetIsTrigger(true);
            counters.push_back(go->AddComponent<TriggerCounter>());
        }
    }
    Random::InitState(seed + 2);
    if (parts.items) {
        for (int i = 0; i < 1000; ++i) {
            auto* item = scene->CreateGameObject("Item")->AddComponent<FlyingItem>();
            item->start = RandomPoint(0.f);
            item->finish =
                item->start + Vector3(Random::Range(-3.f, 3.f), Random::Range(0.5f, 2.f), Random::Range(-3.f, 3.f));
            item->height = Random::Range(1.f, 3.f);
            item->speed = Random::Range(1.5f, 3.f);
            item->curve = &hill;
            item->t = Random::value();
        }
    }
    Random::InitState(seed + 3);
    if (parts.tweens) {
        for (int i = 0; i < 200; ++i) {
            GameObject* go = scene->CreateGameObject("Tweened");
            go->transform()->SetPosition(RandomPoint(0.f));
            const float duration = Random::Range(0.5f, 2.f);
            if (i % 2 == 0) {
                Tweens::DoScale(go->transform(), 1.3f, duration).SetLoops(-1, LoopType::Yoyo);
            } else {
                Tweens::DoMove(go->transform(), go->transform()->position() + Vector3(0.f, 1.f, 0.f), duration)
                    .SetLoops(-1, LoopType::Yoyo);
            }
        }
    }
    Random::InitState(seed + 4);
    std::vector<NavShuttle*> shuttles;
    std::vector<GridAgent*> gridAgents;
    if (parts.agents && parts.gridAgents) {
        for (int i = 0; i < 20; ++i) {
            auto* agent = scene->CreateGameObject("Agent")->AddComponent<GridAgent>();
            agent->path = GridPath(boxes);
            agent->transform()->SetPosition(agent->path.front());
            gridAgents.push_back(agent);
        }
    } else if (parts.agents) {
        auto* surface = scene->CreateGameObject("Navigation")->AddComponent<NavSurface>();
        surface->SetSize({2.f * HALF_FLOOR, 6.f, 2.f * HALF_FLOOR});
        for (int i = 0; i < 20; ++i) {
            GameObject* go = scene->CreateGameObject("Agent");
            auto* shuttle = go->AddComponent<NavShuttle>();
            shuttle->ends[0] = FreePoint(boxes);
            shuttle->ends[1] = FreePoint(boxes);
            go->transform()->SetPosition(shuttle->ends[0]);
            auto* agent = go->AddComponent<NavAgent>();
            agent->SetSpeed(4.f);
            agent->SetAcceleration(10.f);
            shuttles.push_back(shuttle);
        }
        if (!surface->Build()) {
            std::fprintf(stderr, "the agents' navigation mesh did not build\n");
        }
    }

    Random::InitState(seed + 5); // the walkers' next points
    for (int i = 0; i < warmup; ++i) {
        rt.Frame(FRAME);
    }
    std::vector<double> us(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const auto a = std::chrono::steady_clock::now();
        rt.Frame(FRAME);
        const auto b = std::chrono::steady_clock::now();
        us[static_cast<size_t>(i)] = std::chrono::duration<double, std::micro>(b - a).count();
    }
    Result r;
    r.meanUs = std::accumulate(us.begin(), us.end(), 0.0) / static_cast<double>(frames);
    std::nth_element(us.begin(), us.begin() + frames / 2, us.end());
    r.medianUs = us[static_cast<size_t>(frames / 2)];
    for (TriggerCounter* c : counters) {
        r.enters += c->enters;
        r.exits += c->exits;
    }
    for (NavShuttle* a : shuttles) {
        r.agentLegs += a->legs;
    }
    for (GridAgent* a : gridAgents) {
        r.agentLegs += a->legs;
    }
    return r;
}

void Print(const char* label, const Result& r, double worstMean) {
    std::printf("%-16s mean %8.1f us   median %8.1f us   (worst run's mean %8.1f us)   trigger enters %5d exits %5d   "
                "agent legs %4d\n",
                label, r.meanUs, r.medianUs, worstMean, r.enters, r.exits, r.agentLegs);
    std::fflush(stdout);
}

int Main(int argc, char** argv) {
    Log::SetEcho(false);
    PhysicsSettings settings;
    settings.layers = {"Default", "Ground", "Character", "Sensor", "Obstacle"};
    for (int i = 0; i < PhysicsSettings::LAYER_COUNT; ++i) {
        settings.SetLayersCollide(SENSOR_LAYER, i, i == CHARACTER_LAYER);
    }
    PhysicsSettings::SetCurrent(settings);
    NavSettings navigation;
    std::string error;
    if (!navigation.Parse(R"({"navigation": {"walkable": ["Ground"], "obstacles": ["Obstacle"]}})", settings, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    NavSettings::SetCurrent(navigation);

    Parts parts;
    bool single = false;
    int frames = 3000;
    int warmup = 120;
    uint64_t seed = 7;
    int repeat = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](int fallback) { return i + 1 < argc ? std::atoi(argv[++i]) : fallback; };
        if (a == "--no-physics") {
            parts.physics = false, single = true;
        } else if (a == "--no-triggers") {
            parts.triggers = false, single = true;
        } else if (a == "--no-items") {
            parts.items = false, single = true;
        } else if (a == "--no-tweens") {
            parts.tweens = false, single = true;
        } else if (a == "--no-agents") {
            parts.agents = false, single = true;
        } else if (a == "--grid-agents") {
            parts.gridAgents = true;
        } else if (a == "--frames") {
            frames = std::max(1, value(frames));
        } else if (a == "--warmup") {
            warmup = std::max(0, value(warmup));
        } else if (a == "--repeat") {
            repeat = std::max(1, value(repeat));
        } else if (a == "--seed") {
            seed = static_cast<uint64_t>(value(static_cast<int>(seed)));
        } else {
            std::fprintf(stderr,
                         "usage: %s [--no-physics] [--no-triggers] [--no-items] [--no-tweens] [--no-agents] "
                         "[--grid-agents] [--frames N] [--warmup N] [--seed N] [--repeat N]\n",
                         argv[0]);
            return 2;
        }
    }
    std::printf("peer workload: %d warm-up frames, %d measured, seed %llu, best of %d runs; goal for the whole <= 160 "
                "us\n",
                warmup, frames, static_cast<unsigned long long>(seed), repeat);
    struct Config {
        const char* label;
        Parts parts;
        Result best;
        double worstMean = 0.0;
    };
    std::vector<Config> configs;
    if (single) {
        configs.push_back({"configuration", parts, {}, 0.0});
    } else {
        Parts whole;
        whole.gridAgents = parts.gridAgents;
        configs.push_back({"whole", whole, {}, 0.0});
        const std::pair<const char*, bool Parts::*> offs[] = {{"--no-physics", &Parts::physics},
                                                              {"--no-triggers", &Parts::triggers},
                                                              {"--no-items", &Parts::items},
                                                              {"--no-tweens", &Parts::tweens},
                                                              {"--no-agents", &Parts::agents}};
        for (const auto& [label, part] : offs) {
            Parts p = whole;
            p.*part = false;
            configs.push_back({label, p, {}, 0.0});
        }
    }
    // Interleaved repeats, best mean kept: on a shared machine the slow runs measure the neighbours.
    for (int r = 0; r < repeat; ++r) {
        for (Config& c : configs) {
            const Result result = Run(c.parts, warmup, frames, seed);
            if (r == 0 || result.meanUs < c.best.meanUs) {
                c.best = result;
            }
            c.worstMean = std::max(c.worstMean, result.meanUs);
        }
    }
    for (const Config& c : configs) {
        Print(c.label, c.best, c.worstMean);
    }
    return 0;
}

} // namespace
} // namespace meadow

int main(int argc, char** argv) {
    return meadow::Main(argc, argv);
}
