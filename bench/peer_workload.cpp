// The synthetic scene a peer engine was measured on, built the same way here so that one run on one
// machine gives a ratio: a 60 x 60 floor with 20 boxes; 20 capsule characters walking back and
// forth between two points with gravity, sliding along what they hit; 80 trigger volumes counting
// the characters; 1,000 items flying arcs onto stack slots; 200 looping tweens; 20 agents seeking
// along obstacle-avoiding paths back and forth. Frames of exactly 1/60 s, physics at 50 Hz, one
// fixed seed. A sample is the whole frame, from the start of one to the start of the next.
//
//   bench_peer_workload                      the whole, then each part switched off in turn
//   bench_peer_workload --no-items ...       one configuration (parts: bodies, triggers, items,
//                                            tweens, agents)
//   --grid-paths    the agents follow the 2 m grid paths themselves instead of the navigation
//                   mesh's paths between the same cells
//   --crowd         the agents walk the same ends as navigation agents of the crowd instead
//   options: --frames N (3000) --warmup N (120) --seed N (7) --repeat N (5); the figure is the
//   median over the interleaved repeats of each run's mean frame.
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
// Layer numbers are positions in the list of layer names that Main sets up ("Default", "Ground",
// "Character", "Sensor", "Obstacle"), so the two must change together. The navigation settings
// refer to the ground and obstacle layers by those names.
constexpr int GROUND_LAYER = 1;
constexpr int CHARACTER_LAYER = 2;
constexpr int SENSOR_LAYER = 3;
constexpr int OBSTACLE_LAYER = 4;
constexpr int BOXES = 20;
constexpr int CHARACTERS = 20;
constexpr int VOLUMES = 80;
constexpr int ITEMS = 1000;
constexpr int TWEENED = 200;
constexpr int AGENTS = 20;

// Navigation and Grid both move PathAgents and differ only in the waypoints they are given; Crowd
// uses CrowdShuttles with a NavAgent instead. All three take their end points from the same grid
// path, which keeps the modes comparable.
enum class AgentPaths { Navigation, Grid, Crowd };

// The flags only decide what Run builds. They never reach MakeLayout, so the parts left on keep
// the same positions and timings whichever others are off.
struct Parts {
    bool bodies = true; // floor, boxes and walking characters
    bool triggers = true;
    bool items = true;
    bool tweens = true;
    bool agents = true;
    AgentPaths paths = AgentPaths::Navigation;
};

struct BoxLayout {
    Vector3 center;
    Vector3 half;
};

struct ItemLayout {
    Vector3 source;
    Vector3 slot;
    float height;
    float duration;
    float phase;
};

struct TweenLayout {
    Vector3 position;
    float duration;
};

// Everything drawn from the seed, in full and in one order whatever parts are switched on.
struct Layout {
    std::vector<BoxLayout> boxes;
    std::vector<std::pair<Vector3, Vector3>> walks;
    std::vector<Vector3> volumes;
    std::vector<ItemLayout> items;
    std::vector<TweenLayout> tweens;
    std::vector<std::vector<Vector3>> gridPaths;
};

float Uniform(float half) {
    return Random::Range(-half, half);
}

// Looks at the floor plan only, height is ignored. The margin widens the box on both axes, and a
// point exactly on the widened edge counts as outside: with a half width of 1 and a margin of 0.8,
// an offset of 1.7 on both axes is inside, 1.9 on either one is outside.
bool InsideABox(const std::vector<BoxLayout>& boxes, const Vector3& p, float margin) {
    for (const BoxLayout& b : boxes) {
        if (std::abs(p.x - b.center.x) < b.half.x + margin && std::abs(p.z - b.center.z) < b.half.z + margin) {
            return true;
        }
    }
    return false;
}

// Draws again until the point is clear of the boxes, so the number of random values used depends
// on the boxes. The loop ends because the boxes cannot fill the floor: widened by the margin, each
// is at most 4.6 x 4.6, 20 of them about 423 of the 3,136 square units drawn from. The margin of
// 0.8 leaves room for a character's radius of 0.4.
Vector3 FreePoint(const std::vector<BoxLayout>& boxes) {
    while (true) {
        const Vector3 p{Uniform(28.f), 0.f, Uniform(28.f)};
        if (!InsideABox(boxes, p, 0.8f)) {
            return p;
        }
    }
}

// Shortest 8-connected path over a 2 m grid of the floor (30 x 30 cells, cells within 0.5 of a box
// disabled) between two random enabled cells, of at least 4 points.
std::vector<Vector3> GridPath(const std::vector<BoxLayout>& boxes) {
    constexpr int N = 30;
    // The same formula serves both axes: cell 0 has its centre at -29 and cell 29 at 29, one unit
    // inside the floor's edge.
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
    // Each round draws a fresh pair of cells and searches from scratch; a pair that is unreachable
    // or too close is dropped and another one drawn.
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
            // A cell leaves the queue with its final cost, since no step has a negative cost, so
            // the search can stop as soon as the target comes out.
            if (cell == to) {
                break;
            }
            // The queue cannot lower the cost of an entry, so a cell is pushed again each time a
            // cheaper way to it is found. The older, dearer entries are recognised here and
            // skipped.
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
                    // Costs are counted in cells, not metres: 1 for a straight step and the square
                    // root of 2 for a diagonal one. Only their ratio matters to the choice of
                    // path.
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
        // Walks back from the target until the start, whose previous cell is -1. If the target was
        // not reached its cost is still infinite, the path stays empty and the size check below
        // sends the loop round again.
        for (int cell = to; cell >= 0 && cost[static_cast<size_t>(to)] < INFINITY;
             cell = previous[static_cast<size_t>(cell)]) {
            path.push_back({centre(cell % N), 0.f, centre(cell / N)});
        }
        // Also turns down the case of both draws giving the same cell, which makes a path of one
        // point. The path was gathered from the target backwards, hence the reversal.
        if (path.size() >= 4) {
            std::reverse(path.begin(), path.end());
            return path;
        }
    }
}

// The order of the draws is part of the workload: one more, one fewer or two swapped changes
// everything drawn after it for the same seed, and figures taken before and after no longer
// describe the same scene.
Layout MakeLayout(uint64_t seed) {
    Random::InitState(seed);
    Layout l;
    for (int i = 0; i < BOXES; ++i) {
        const Vector3 half{Random::Range(0.5f, 1.5f), Random::Range(0.5f, 1.5f), Random::Range(0.5f, 1.5f)};
        const float x = Uniform(27.f);
        const float z = Uniform(27.f);
        // The centre's height equals the half height, so the box stands on the floor's top at y =
        // 0.
        l.boxes.push_back({{x, half.y, z}, half});
    }
    for (int i = 0; i < CHARACTERS; ++i) {
        // The first point is drawn in a statement of its own because the order in which function
        // arguments are evaluated is unspecified; two calls inside emplace_back could swap the
        // ends between compilers.
        const Vector3 a = FreePoint(l.boxes);
        l.walks.emplace_back(a, FreePoint(l.boxes));
    }
    for (int i = 0; i < VOLUMES; ++i) {
        const float x = Uniform(28.f);
        l.volumes.push_back({x, 1.f, Uniform(28.f)});
    }
    for (int i = 0; i < ITEMS; ++i) {
        ItemLayout item;
        const float x = Uniform(20.f);
        item.source = {x, 0.5f, Uniform(20.f)};
        // Ten columns 2 units apart and 20 layers of 0.2 make 200 slots, so five items share each
        // one. Item 137 goes to column 7 and layer 13, which is x = 5, y = 2.6; item 337 lands on
        // the same spot.
        item.slot = {2.f * static_cast<float>(i % 10) - 9.f, 0.2f * static_cast<float>((i / 10) % 20), 22.f};
        item.height = Random::Range(1.5f, 4.f);
        item.duration = Random::Range(0.5f, 1.5f);
        // Keeps the phase below 1, the same range that FlyingItem keeps t in after each wrap.
        item.phase = std::min(Random::value(), 0.999f);
        l.items.push_back(item);
    }
    for (int i = 0; i < TWEENED; ++i) {
        const float x = Uniform(25.f);
        const float z = Uniform(25.f);
        l.tweens.push_back({{x, 0.5f, z}, Random::Range(0.4f, 2.f)});
    }
    for (int i = 0; i < AGENTS; ++i) {
        // GridPath uses a varying number of draws. Coming last, its redraws cannot shift the other
        // parts of the layout.
        l.gridPaths.push_back(GridPath(l.boxes));
    }
    return l;
}

// Walks back and forth between its two points at 6 units/s under gravity, the simulation making it
// slide along what it hits; turns back near its target, or when a leg takes too long (blocked).
class Walker : public Behaviour {
public:
    static constexpr float SPEED = 6.f;
    static constexpr float TURN_SQR = 0.3f * 0.3f;

    Vector3 ends[2];
    int legs = 0;

    // Run must have added the RigidBody and filled in the ends by the time this is called, since
    // the first leg's time limit is worked out from ends[1].
    void Start() override {
        _body = GetComponent<RigidBody>();
        BeginLeg();
    }

    void FixedUpdate() override {
        const Vector3 p = transform()->position();
        const Vector3 target = ends[_toward];
        _elapsed += Time::fixedDeltaTime();
        // A leg ends either way and counts the same, so a blocked character still adds to legs.
        // The target is switched before the velocity is set below, so the turn takes effect in
        // this same step.
        if (SqrHorizontalDistance(p, target) < TURN_SQR || _elapsed > _limit) {
            ++legs;
            _toward = 1 - _toward;
            BeginLeg();
        }
        const Vector3 to = ends[_toward] - p;
        const Vector3 dir = Normalized(Vector3(to.x, 0.f, to.z));
        // The horizontal velocity is set afresh in each step, so a character that was held up
        // regains full speed at once. The vertical part is passed through; overwriting it would
        // cancel what gravity has built up.
        _body->SetVelocity({dir.x * SPEED, _body->velocity().y, dir.z * SPEED});
    }

private:
    void BeginLeg() {
        const Vector3 p = transform()->position();
        _elapsed = 0.f;
        // Allows one and a half times the unhindered time plus a second: a leg of 24 units takes 4
        // s at full speed and may last 7 s. The distance is measured from where the character
        // stands, as a leg that ran out of time leaves it somewhere between the ends.
        _limit = 1.5f * std::sqrt(SqrHorizontalDistance(p, ends[_toward])) / SPEED + 1.f;
    }

    RigidBody* _body = nullptr;
    int _toward = 1;
    float _elapsed = 0.f;
    float _limit = 0.f;
};

class TriggerCounter : public Component {
public:
    int enters = 0;
    int exits = 0;
    // The comparison adds 1 or 0, so colliders on other layers leave the count alone even if the
    // layer matrix set in Main were to let them through.
    void OnTriggerEnter(Collider& other) override { enters += other.layer() == CHARACTER_LAYER; }
    void OnTriggerExit(Collider& other) override { exits += other.layer() == CHARACTER_LAYER; }
};

// Flies from its source to its stack slot on a parabola, again and again.
class FlyingItem : public Behaviour {
public:
    ItemLayout layout{};
    float t = 0.f;

    void Update() override {
        t += Time::deltaTime() / layout.duration;
        // Keeps the fraction instead of resetting to 0, so no flight time is lost at the wrap:
        // with a duration of 0.5 s, t = 0.99 grows by 0.033 to 1.023 and carries on from 0.023.
        t -= std::floor(t);
        Vector3 p = Lerp(layout.source, layout.slot, t);
        // The factor 4t(1 - t) is 0 at both ends and 1 halfway, so height is the rise above the
        // straight line at mid-flight. At t = 0.25 it is 0.75, which lifts an item of height 2 by
        // 1.5.
        p.y += layout.height * 4.f * t * (1.f - t);
        transform()->SetPosition(p);
    }
};

// Follows its path back and forth with a seek step: desired velocity toward the waypoint,
// steering limited by an acceleration, facing where it goes.
class PathAgent : public Behaviour {
public:
    static constexpr float SPEED = 4.f;
    static constexpr float STEERING = 10.f;
    static constexpr float REACH_SQR = 0.6f * 0.6f;

    // Needs at least two points, because the agent starts out towards index 1. Run sees to this:
    // grid paths have four or more, and a shorter navigation path is replaced by the grid's.
    std::vector<Vector3> path;
    int legs = 0;

    void Update() override {
        const float dt = Time::deltaTime();
        Vector3 p = transform()->position();
        if (SqrHorizontalDistance(p, path[static_cast<size_t>(_next)]) < REACH_SQR) {
            // Turns round at either end of the path: with five points, heading for index 4 with a
            // step of 1, the next index would be 5, so the step becomes -1 and the agent makes for
            // index 3.
            if (_next + _step < 0 || _next + _step >= static_cast<int>(path.size())) {
                _step = -_step;
                ++legs;
            }
            _next += _step;
        }
        const Vector3 desired = Normalized(path[static_cast<size_t>(_next)] - p) * SPEED;
        // The change of velocity is limited to 10 units/s each second, about 0.17 in one frame, so
        // an agent needs some 0.4 s from rest to full speed and rounds its corners instead of
        // snapping to them.
        _velocity += ClampMagnitude(desired - _velocity, STEERING * dt);
        p += _velocity * dt;
        transform()->SetPosition(p);
        transform()->SetRotation(Euler(0.f, std::atan2(_velocity.x, _velocity.z) * Mathf::Rad2Deg, 0.f));
    }

private:
    int _next = 1;
    int _step = 1;
    Vector3 _velocity{0.f};
};

// Walks back and forth between two points as an agent of the navigation crowd.
class CrowdShuttle : public Behaviour {
public:
    Vector3 ends[2];
    int legs = 0;

    // Gives the agent its first destination, so that HasArrived in Update has a journey to judge.
    // The ends have to be filled in before this runs.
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

struct Result {
    double meanUs = 0.0;
    double medianUs = 0.0;
    int enters = 0;
    int exits = 0;
    int characterLegs = 0;
    int agentLegs = 0;
    size_t objects = 0;
};

// Builds a new Runtime for each run, so nothing carries over from one configuration to the next.
// The raw pointers gathered below are for resetting and reading counters, and are used only while
// that Runtime is alive.
Result Run(const Parts& parts, const Layout& layout, int warmup, int frames) {
    Runtime rt;
    Scene* scene = rt.activeScene();
    std::vector<TriggerCounter*> counters;
    std::vector<Walker*> walkers;
    std::vector<PathAgent*> pathAgents;
    std::vector<CrowdShuttle*> shuttles;

    // The navigation mesh lies on the floor and the boxes, so the agents need them even without
    // the bodies part; standing colliders cost the step nothing.
    const bool navigation = parts.agents && parts.paths != AgentPaths::Grid;
    if (parts.bodies || navigation) {
        GameObject* floor = scene->CreateGameObject("Floor");
        floor->SetLayer(GROUND_LAYER);
        floor->transform()->SetPosition({0.f, -0.5f, 0.f});
        floor->AddComponent<BoxCollider>()->SetSize({2.f * HALF_FLOOR, 1.f, 2.f * HALF_FLOOR});
        for (const BoxLayout& b : layout.boxes) {
            GameObject* box = scene->CreateGameObject("Box");
            box->SetLayer(OBSTACLE_LAYER);
            box->transform()->SetPosition(b.center);
            box->AddComponent<BoxCollider>()->SetSize(b.half * 2.f);
        }
    }
    if (parts.bodies) {
        for (const auto& [a, b] : layout.walks) {
            GameObject* go = scene->CreateGameObject("Character");
            go->SetLayer(CHARACTER_LAYER);
            go->transform()->SetPosition(a);
            auto* rb = go->AddComponent<RigidBody>();
            rb->SetConstraints(RigidBodyConstraints::FreezeRotation);
            auto* capsule = go->AddComponent<CapsuleCollider>();
            // Half the height of 1.8, which puts the capsule's foot at the object's origin; a
            // walk's points at y = 0 therefore stand the character on the floor.
            capsule->SetCenter({0.f, 0.9f, 0.f});
            capsule->SetRadius(0.4f);
            capsule->SetHeight(1.8f);
            auto* walker = go->AddComponent<Walker>();
            walker->ends[0] = a;
            walker->ends[1] = b;
            walkers.push_back(walker);
        }
    }
    if (parts.triggers) {
        for (const Vector3& at : layout.volumes) {
            GameObject* go = scene->CreateGameObject("Volume");
            go->SetLayer(SENSOR_LAYER);
            go->transform()->SetPosition(at);
            auto* box = go->AddComponent<BoxCollider>();
            box->SetSize({3.f, 2.f, 3.f});
            box->SetIsTrigger(true);
            counters.push_back(go->AddComponent<TriggerCounter>());
        }
    }
    if (parts.items) {
        for (const ItemLayout& l : layout.items) {
            auto* item = scene->CreateGameObject("Item")->AddComponent<FlyingItem>();
            // The layout has to be in place before the first frame: its default duration is 0, and
            // Update divides by it.
            item->layout = l;
            item->t = l.phase;
        }
    }
    if (parts.tweens) {
        for (size_t i = 0; i < layout.tweens.size(); ++i) {
            const TweenLayout& l = layout.tweens[i];
            GameObject* go = scene->CreateGameObject("Tweened");
            go->transform()->SetPosition(l.position);
            if (i % 2 == 0) {
                Tweens::DoScale(go->transform(), 1.5f, l.duration).SetEase(Ease::InOutSine).SetLoops(-1);
            } else {
                Tweens::DoMoveY(go->transform(), l.position.y + 1.5f, l.duration).SetEase(Ease::InOutQuad).SetLoops(-1);
            }
        }
    }
    if (parts.agents) {
        NavSurface* surface = nullptr;
        if (navigation) {
            surface = scene->CreateGameObject("Navigation")->AddComponent<NavSurface>();
            surface->SetSize({2.f * HALF_FLOOR, 6.f, 2.f * HALF_FLOOR});
            // The floor and boxes have to exist by now, and the mesh has to be built before the
            // loop below asks it for paths.
            if (!surface->Build()) {
                std::fprintf(stderr, "the agents' navigation mesh did not build\n");
            }
        }
        for (const std::vector<Vector3>& grid : layout.gridPaths) {
            GameObject* go = scene->CreateGameObject("Agent");
            if (parts.paths == AgentPaths::Crowd) {
                auto* shuttle = go->AddComponent<CrowdShuttle>();
                shuttle->ends[0] = grid.front();
                shuttle->ends[1] = grid.back();
                go->transform()->SetPosition(grid.front());
                auto* agent = go->AddComponent<NavAgent>();
                agent->SetSpeed(PathAgent::SPEED);
                agent->SetAcceleration(PathAgent::STEERING);
                shuttles.push_back(shuttle);
                continue;
            }
            auto* agent = go->AddComponent<PathAgent>();
            agent->path = grid;
            // The mode is tested first because in Grid mode there is no surface and the pointer is
            // null. FindPath is handed the agent's own path to fill, so the fallback assigns the
            // grid path again.
            if (parts.paths == AgentPaths::Navigation &&
                (!surface->FindPath(grid.front(), grid.back(), agent->path) || agent->path.size() < 2)) {
                std::fprintf(stderr, "no navigation path from (%.1f, %.1f) to (%.1f, %.1f); the grid's is used\n",
                             grid.front().x, grid.front().z, grid.back().x, grid.back().z);
                agent->path = grid;
            }
            go->transform()->SetPosition(agent->path.front());
            pathAgents.push_back(agent);
        }
    }

    for (int i = 0; i < warmup; ++i) {
        rt.Frame(FRAME);
    }
    // From here the counts cover the timed frames only. A character standing in a volume at this
    // moment will later add an exit with no matching enter, so the two totals need not be equal.
    for (TriggerCounter* c : counters) {
        c->enters = c->exits = 0;
    }
    for (Walker* w : walkers) {
        w->legs = 0;
    }
    for (PathAgent* a : pathAgents) {
        a->legs = 0;
    }
    for (CrowdShuttle* a : shuttles) {
        a->legs = 0;
    }
    // One reading more than there are frames: each boundary is read once and shared by its two
    // neighbours, so the samples join without gaps and add up to the whole timed span.
    std::vector<std::chrono::steady_clock::time_point> starts(static_cast<size_t>(frames) + 1);
    for (int i = 0; i < frames; ++i) {
        starts[static_cast<size_t>(i)] = std::chrono::steady_clock::now();
        rt.Frame(FRAME);
    }
    starts[static_cast<size_t>(frames)] = std::chrono::steady_clock::now();
    std::vector<double> us(static_cast<size_t>(frames));
    for (size_t i = 0; i < us.size(); ++i) {
        us[i] = std::chrono::duration<double, std::micro>(starts[i + 1] - starts[i]).count();
    }
    Result r;
    r.meanUs = std::accumulate(us.begin(), us.end(), 0.0) / static_cast<double>(frames);
    // Puts just the middle element in its place, which is cheaper than a full sort but leaves the
    // samples out of time order. For an even count it takes the upper of the two middle values,
    // index 1500 of 3000.
    std::nth_element(us.begin(), us.begin() + frames / 2, us.end());
    r.medianUs = us[static_cast<size_t>(frames / 2)];
    for (TriggerCounter* c : counters) {
        r.enters += c->enters;
        r.exits += c->exits;
    }
    for (Walker* w : walkers) {
        r.characterLegs += w->legs;
    }
    for (PathAgent* a : pathAgents) {
        r.agentLegs += a->legs;
    }
    for (CrowdShuttle* a : shuttles) {
        r.agentLegs += a->legs;
    }
    r.objects = scene->objectCount();
    return r;
}

// Sorts its own copy, and averages the two middle values of an even count: 70, 72, 74 and 90 give
// 73. The list must not be empty, which holds because repeat is at least 1.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

int Main(int argc, char** argv) {
    Log::SetEcho(false);
    PhysicsSettings settings;
    settings.layers = {"Default", "Ground", "Character", "Sensor", "Obstacle"};
    settings.gravity = {0.f, -20.f, 0.f};
    // Volumes pair with characters and with no other layer, not even each other, so they never
    // react to the floor or boxes they overlap.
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
    // Parsing comes after the layer names are set because it looks up "Ground" and "Obstacle" in
    // those settings. Both settings are made current before Run creates its first Runtime.
    NavSettings::SetCurrent(navigation);

    Parts parts;
    bool single = false;
    int frames = 3000;
    int warmup = 120;
    uint64_t seed = 7;
    int repeat = 5;
    // Ties each switch to the flag it clears. The same table parses the arguments and, further
    // down, makes the configurations with one part left out and gives them their labels.
    const std::pair<const char*, bool Parts::*> switches[] = {{"--no-bodies", &Parts::bodies},
                                                              {"--no-triggers", &Parts::triggers},
                                                              {"--no-items", &Parts::items},
                                                              {"--no-tweens", &Parts::tweens},
                                                              {"--no-agents", &Parts::agents}};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as an
        // option. When the option comes last the fallback is kept; text that is not a number
        // becomes 0, which the callers for counts raise to their minimum.
        auto value = [&](int fallback) { return i + 1 < argc ? std::atoi(argv[++i]) : fallback; };
        auto off = std::find_if(std::begin(switches), std::end(switches), [&](const auto& s) { return a == s.first; });
        if (off != std::end(switches)) {
            parts.*(off->second) = false;
            single = true;
        } else if (a == "--grid-paths") {
            parts.paths = AgentPaths::Grid;
        } else if (a == "--crowd") {
            parts.paths = AgentPaths::Crowd;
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
                         "usage: %s [--no-bodies] [--no-triggers] [--no-items] [--no-tweens] [--no-agents] "
                         "[--grid-paths | --crowd] [--frames N] [--warmup N] [--seed N] [--repeat N]\n",
                         argv[0]);
            return 2;
        }
    }
    const Layout layout = MakeLayout(seed);
    std::printf("peer workload: %d warm-up frames, %d timed, seed %llu, median of %d interleaved runs; goal for the "
                "whole <= 80 us a frame\n",
                warmup, frames, static_cast<unsigned long long>(seed), repeat);
    struct Config {
        const char* label;
        Parts parts;
        std::vector<Result> runs;
    };
    std::vector<Config> configs;
    if (single) {
        configs.push_back({"configuration", parts, {}});
    } else {
        configs.push_back({"whole", parts, {}});
        for (const auto& [label, part] : switches) {
            Parts p = parts;
            // Each configuration lacks exactly one part, so its distance from the whole shows what
            // that part costs within the full scene.
            p.*part = false;
            configs.push_back({label, p, {}});
        }
    }
    // The repeats are the outer loop, so a spell in which the machine runs slower falls on all the
    // configurations instead of on one alone.
    for (int r = 0; r < repeat; ++r) {
        for (Config& c : configs) {
            c.runs.push_back(Run(c.parts, layout, warmup, frames));
        }
    }
    for (const Config& c : configs) {
        std::vector<double> means;
        std::vector<double> medians;
        for (const Result& r : c.runs) {
            means.push_back(r.meanUs);
            medians.push_back(r.medianUs);
        }
        // Timings are combined over the runs, but the counts come from the last one only; they
        // show that the scene was active, and are not averaged.
        const Result& last = c.runs.back();
        std::printf("%-14s mean frame %7.1f us (runs %.1f..%.1f)   median frame %7.1f us   trigger enters %5d exits "
                    "%5d   character legs %4d   agent legs %4d   objects %zu\n",
                    c.label, Median(means), *std::min_element(means.begin(), means.end()),
                    *std::max_element(means.begin(), means.end()), Median(medians), last.enters, last.exits,
                    last.characterLegs, last.agentLegs, last.objects);
    }
    return 0;
}

} // namespace
} // namespace meadow

int main(int argc, char** argv) {
    return meadow::Main(argc, argv);
}
