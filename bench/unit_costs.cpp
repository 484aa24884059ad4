// Cost per unit of each kind of thing a frame carries, for a scene of n of them laid out at a
// constant density (the area grows with n), so that the cost per unit stays flat as n grows:
//
//   bodies     capsule characters walking circles on a floor (physics steps, 50 Hz)
//   triggers   static trigger volumes, each crossed back and forth by a kinematic body
//   items      items flying a parabola to a slot and again, moved by a routine each frame
//   tweens     looping position tweens
//   routines   routines waiting a frame or a few tenths of a second, again and again
//   agents     navigation agents shuttling between two points of a floor among boxes
//   renderers  mesh renderers, half of them behind the camera: culled, then sorted into batches
//   ui         UI nodes of visible panels: layout, draw list and a hit test
//
//   bench_unit_costs --unit tweens --n 4000     one kind at one size
//   bench_unit_costs --unit tweens              the kind at 1x, 4x and 16x its base size
//   options: --frames N (300) --repeat N (3, the median run is shown)
// scripts/bench-scale runs every kind at 1x, 4x and 16x.
#include "engine/anim/Tweens.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSettings.h"
#include "engine/nav/NavSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawBatcher.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace meadow {
namespace {

// Builds a scene for one kind of load, steps it at a fixed 60 Hz and reports the median wall time
// per frame, divided by the number of units. Main reads the options and picks the sizes; for each
// run RunOnce makes a fresh Bench, has a builder from UNITS fill it, steps it unmeasured for a
// while, times the rest and then asks the check whether the load really ran. Builders may replace
// the frame and check functions of Bench. Main must install the layer settings before a Bench
// exists, and the static counters outlive a run, so their builders reset them.
constexpr float FRAME = 1.f / 60.f;
// Layer numbers are positions in the list Main gives to PhysicsSettings, where 1 is "Ground" and 2
// is "Obstacle". Reorder both together, or the navigation settings will look for the floor and the
// boxes on other layers.
constexpr int GROUND = 1;
constexpr int OBSTACLE = 2;

using Clock = std::chrono::steady_clock;

// Side of the square holding n things `spacing` apart.
float Side(int n, float spacing) {
    // Rounded up to whole rows, so some places may stay empty: 20 things 4 apart get 5 x 5 places
    // and a side of 20.
    return std::ceil(std::sqrt(static_cast<float>(n))) * spacing;
}

// Centre of the i-th cell of that square, filled row by row from the corner at negative x and z,
// with the origin in the middle. For n = 20 and spacing 4, i = 7 is column 2 of row 1, at x = 0, z
// = -4. n must be above 0, or the modulo divides by zero.
Vector3 GridPoint(int i, int n, float spacing) {
    const int per = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    const float half = 0.5f * Side(n, spacing);
    return {-half + spacing * (0.5f + static_cast<float>(i % per)), 0.f,
            -half + spacing * (0.5f + static_cast<float>(i / per))};
}

GameObject* StaticBox(Scene& scene, Vector3 at, Vector3 size, int layer, bool trigger = false) {
    GameObject* go = scene.CreateGameObject("Box");
    go->SetLayer(layer);
    go->transform()->SetPosition(at);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return go;
}

class CircleWalker : public Behaviour {
public:
    float phase = 0.f;
    void FixedUpdate() override {
        phase += Time::fixedDeltaTime() * 0.8f;
        RigidBody* rb = GetComponent<RigidBody>();
        // The vertical speed is passed through unchanged, so gravity and floor contacts keep
        // acting. Turning at 0.8 rad/s with a speed of 3 gives a circle of radius 3 / 0.8 = 3.75.
        rb->SetVelocity({3.f * std::cos(phase), rb->velocity().y, 3.f * std::sin(phase)});
    }
};

class Crosser : public Behaviour {
public:
    Vector3 centre{0.f};
    float phase = 0.f;
    void FixedUpdate() override {
        phase += Time::fixedDeltaTime() * 2.f;
        // The swing of 2.5 has to exceed 1.75, half the volume (1.5) plus half the body (0.25);
        // otherwise the body would never leave the volume and the enter and exit events would
        // stop.
        GetComponent<RigidBody>()->MovePosition(centre + Vector3(2.5f * std::sin(phase), 0.f, 0.f));
    }
};

class Counter : public Component {
public:
    // Shared by all the volumes of a scene and kept between runs, hence the reset in
    // BuildTriggers.
    static inline int events = 0;
    void OnTriggerEnter(Collider&) override { ++events; }
    void OnTriggerExit(Collider&) override { ++events; }
};

class FlyingItem : public Behaviour {
public:
    Vector3 from{0.f};
    Vector3 to{0.f};
    float duration = 1.f;
    void Start() override { StartRoutine(Fly()); }

private:
    Routine Fly() {
        while (true) {
            // When t reaches 1 the outer loop starts again at t = 0 without waiting, so an item
            // still gets one position a frame, even in the frame where it jumps back to its start.
            for (float t = 0.f; t < 1.f; t += Time::deltaTime() / duration) {
                Vector3 p = Lerp(from, to, t);
                // A parabola that is 0 at both ends and 2 at t = 0.5, added on top of the straight
                // line between the points.
                p.y += 2.f * 4.f * t * (1.f - t);
                transform()->SetPosition(p);
                co_await NextFrame{};
            }
        }
    }
};

class Waiter : public Behaviour {
public:
    static inline int wakes = 0;
    float seconds = 0.f; // 0: every frame
    void Start() override { StartRoutine(Wait()); }

private:
    Routine Wait() {
        while (true) {
            if (seconds > 0.f) {
                co_await WaitSeconds{seconds};
            } else {
                co_await NextFrame{};
            }
            // Counted after the wait, so a routine that is started but never resumed adds nothing.
            ++wakes;
        }
    }
};

class Shuttle : public Behaviour {
public:
    Vector3 ends[2];
    void Update() override {
        NavAgent* agent = GetComponent<NavAgent>();
        if (!agent->hasDestination() || agent->HasArrived()) {
            // The flip comes before the choice, so the first destination is ends[0], where
            // BuildAgents has put the agent; the walks between the two points follow from there.
            _toFirst = !_toFirst;
            agent->SetDestination(ends[_toFirst ? 0 : 1]);
        }
    }

private:
    bool _toFirst = false;
};

// A scene of n units, and what one frame of it is.
struct Bench {
    Runtime rt;
    // Captures this, and the builders capture the Bench by reference too, so a Bench must stay
    // where it was made: a copied or moved one would step the old object.
    std::function<void()> frame = [this] { rt.Frame(FRAME); };
    // An empty string means the load ran; other text is printed in the result row and makes the
    // program return 1.
    std::function<std::string()> check = [] { return std::string(); };
    Camera* camera = nullptr;
    DrawBatcher batcher;
    Canvas* canvas = nullptr;
};

void BuildBodies(Bench& b, int n) {
    Scene& s = *b.rt.activeScene();
    const float side = Side(n, 4.f);
    // One unit thick and centred at -0.5, so its top lies at y = 0, where GridPoint puts the
    // characters.
    StaticBox(s, {0.f, -0.5f, 0.f}, {side + 8.f, 1.f, side + 8.f}, GROUND);
    for (int i = 0; i < n; ++i) {
        GameObject* go = s.CreateGameObject("Character");
        go->transform()->SetPosition(GridPoint(i, n, 4.f));
        auto* rb = go->AddComponent<RigidBody>();
        rb->SetConstraints(RigidBodyConstraints::FreezeRotation);
        auto* capsule = go->AddComponent<CapsuleCollider>();
        // Half the height of 1.8, which puts the bottom of the capsule at the object's origin,
        // level with the floor.
        capsule->SetCenter({0.f, 0.9f, 0.f});
        capsule->SetRadius(0.4f);
        capsule->SetHeight(1.8f);
        // The different phases send neighbours off in different directions instead of moving the
        // crowd as one block.
        go->AddComponent<CircleWalker>()->phase = 0.7f * static_cast<float>(i);
    }
}

void BuildTriggers(Bench& b, int n) {
    Scene& s = *b.rt.activeScene();
    Counter::events = 0;
    for (int i = 0; i < n; ++i) {
        // At 8 apart a body reaches 2.75 from its centre while the next volume begins at 6.5, so
        // each body crosses its own volume only and the events grow in step with n.
        const Vector3 at = GridPoint(i, n, 8.f) + Vector3(0.f, 1.f, 0.f);
        StaticBox(s, at, {3.f, 2.f, 3.f}, 0, true)->AddComponent<Counter>();
        GameObject* go = s.CreateGameObject("Crosser");
        go->transform()->SetPosition(at);
        auto* rb = go->AddComponent<RigidBody>();
        rb->SetIsKinematic(true);
        go->AddComponent<BoxCollider>()->SetSize(Vector3(0.5f));
        auto* crosser = go->AddComponent<Crosser>();
        crosser->centre = at;
        crosser->phase = 0.37f * static_cast<float>(i);
    }
    // Asks for one event per volume on average, counting the warm-up frames as well.
    b.check = [n] {
        return Counter::events < n ? "the volumes were not crossed (" + std::to_string(Counter::events) + " events)"
                                   : std::string();
    };
}

void BuildItems(Bench& b, int n) {
    Scene& s = *b.rt.activeScene();
    for (int i = 0; i < n; ++i) {
        auto* item = s.CreateGameObject("Item")->AddComponent<FlyingItem>();
        item->from = GridPoint(i, n, 1.f);
        item->to = item->from + Vector3(2.f, 0.5f, 1.f);
        // Flights last from 0.5 to just under 1.5 s, which spreads the restarts over the frames.
        item->duration = 0.5f + 0.001f * static_cast<float>(i % 1000);
    }
}

void BuildTweens(Bench& b, int n) {
    Scene& s = *b.rt.activeScene();
    for (int i = 0; i < n; ++i) {
        GameObject* go = s.CreateGameObject("Tweened");
        go->transform()->SetPosition(GridPoint(i, n, 1.f));
        // Durations run from 0.4 to just under 2 s, so the tweens do not all turn round in the
        // same frame.
        Tweens::DoMove(go->transform(), go->transform()->position() + Vector3(0.f, 1.5f, 0.f),
                       0.4f + 0.0016f * static_cast<float>(i % 1000))
            .SetEase(Ease::InOutQuad)
            .SetLoops(-1, LoopType::Yoyo);
    }
}

void BuildRoutines(Bench& b, int n) {
    Scene& s = *b.rt.activeScene();
    Waiter::wakes = 0;
    for (int i = 0; i < n; ++i) {
        auto* w = s.CreateGameObject("Waiter")->AddComponent<Waiter>();
        // Even ones wake every frame, odd ones after 0.1 to 0.5 s: i = 501 waits 0.1 + 0.2004 =
        // 0.3004 s.
        w->seconds = i % 2 == 0 ? 0.f : 0.1f + 0.0004f * static_cast<float>(i % 1000);
    }
    b.check = [n] {
        return Waiter::wakes < n ? "the routines did not wake (" + std::to_string(Waiter::wakes) + ")" : std::string();
    };
}

void BuildAgents(Bench& b, int n) {
    Scene& s = *b.rt.activeScene();
    // A fixed seed gives the repeats of one size the same boxes and end points, so their times can
    // be compared.
    Random::InitState(11);
    // 20 agents and 20 boxes to a 60 x 60 m floor.
    const float side = 60.f * std::sqrt(static_cast<float>(n) / 20.f);
    StaticBox(s, {0.f, -0.5f, 0.f}, {side, 1.f, side}, GROUND);
    // Keeps box centres and end points 3 m from the edge of the floor. A box is at most 3 m wide,
    // so at least 1.5 m stays free outside it.
    const float h = 0.5f * side - 3.f;
    for (int i = 0; i < n; ++i) {
        StaticBox(s, {Random::Range(-h, h), 0.75f, Random::Range(-h, h)},
                  {Random::Range(1.f, 3.f), 1.5f, Random::Range(1.f, 3.f)}, OBSTACLE);
    }
    auto* surface = s.CreateGameObject("Surface")->AddComponent<NavSurface>();
    surface->SetSize({side, 6.f, side});
    surface->SetCellSize(0.3f);
    surface->SetCellHeight(0.2f);
    // Each agent shuttles within 12 m of a home of its own, so that the paths stay as long as n grows.
    for (int i = 0; i < n; ++i) {
        GameObject* go = s.CreateGameObject("Agent");
        auto* shuttle = go->AddComponent<Shuttle>();
        // This spacing stretches the grid over the whole floor: 20 agents on 60 m stand in 5
        // columns 12 m apart. Homes in the outer cells can have ends beyond the floor, hence the
        // clamp to h.
        const Vector3 home = GridPoint(i, n, side / std::ceil(std::sqrt(static_cast<float>(n))));
        for (Vector3& end : shuttle->ends) {
            end = {std::clamp(home.x + Random::Range(-12.f, 12.f), -h, h), 0.f,
                   std::clamp(home.z + Random::Range(-12.f, 12.f), -h, h)};
        }
        go->transform()->SetPosition(shuttle->ends[0]);
        auto* agent = go->AddComponent<NavAgent>();
        agent->SetSpeed(4.f);
        agent->SetAcceleration(10.f);
    }
    // Has to come after the floor and the boxes are in the scene, since the mesh is made from
    // them.
    if (!surface->Build()) {
        std::fprintf(stderr, "the navigation mesh did not build\n");
    }
}

// What the renderer does on the CPU before it draws: every renderer tested against the view, the
// visible ones sorted into instanced batches.
void BuildRenderers(Bench& b, int n) {
    Scene& s = *b.rt.activeScene();
    GameObject* cam = s.CreateGameObject("Main Camera");
    cam->SetTag(Camera::MAIN_CAMERA_TAG);
    cam->transform()->SetPosition({0.f, 16.f, -14.f});
    cam->transform()->SetEulerAngles({48.f, 0.f, 0.f});
    b.camera = cam->AddComponent<Camera>();
    const Color palette[4] = {
        {0.92f, 0.55f, 0.25f, 1.f}, {0.95f, 0.85f, 0.4f, 1.f}, {0.6f, 0.4f, 0.25f, 1.f}, {0.3f, 0.55f, 0.95f, 1.f}};
    const char* meshes[3] = {"Box", "Cone", "Capsule"};
    // Rounded up, so with an odd n the extra thing goes to the seen half.
    const int half = (n + 1) / 2;
    // The seen half packed into the same 16 x 12 m before the camera whatever n is; the other
    // half behind it.
    const float spacing = 24.f / std::ceil(std::sqrt(static_cast<float>(half)));
    for (int i = 0; i < n; ++i) {
        const bool seen = i < half;
        Vector3 at = GridPoint(seen ? i : i - half, half, spacing);
        if (seen) {
            // GridPoint spans -12 to 12 on both axes; this squeezes it to -8 to 8 in x and 0 to 12
            // in z. Things get denser as n grows, but the share in view stays the same.
            at = {at.x * 16.f / 24.f, 0.f, 6.f + at.z * 12.f / 24.f};
        } else {
            // Moves the grid to z from -52 to -28, well behind the camera at -14, so these cost a
            // visibility test and no batch entry.
            at.z -= 40.f;
        }
        GameObject* go = s.CreateGameObject("Thing");
        go->transform()->SetPosition(at);
        go->transform()->SetLocalScale(Vector3(0.3f));
        // Meshes repeat every 3 and colours every 4, so all 12 pairings occur and neighbours in
        // creation order differ in both; the batcher has real grouping to do.
        go->AddComponent<MeshRenderer>(meshes[i % 3], palette[i % 4]);
    }
    // Replaces the plain step. The view is read after the runtime step, and the batcher is emptied
    // first because it would otherwise keep the instances of the frame before.
    b.frame = [&b] {
        b.rt.Frame(FRAME);
        const ViewProjection view = b.camera->viewProjection();
        b.batcher.Clear();
        for (MeshRenderer* r : MeshRenderer::Visible()) {
            if (!r->isActiveAndEnabled() || !r->mesh()) {
                continue;
            }
            const Matrix4& model = r->transform()->localToWorldMatrix();
            const Vector3 centre = Vector3(model * Vector4(r->mesh()->bounds().center, 1.f));
            // The longest axis of the matrix is the largest scale, so the sphere still encloses a
            // mesh stretched unevenly. Here all three are 0.3, and a mesh radius of 1 would be
            // tested as 0.3.
            const float scale = std::max(
                {glm::length(Vector3(model[0])), glm::length(Vector3(model[1])), glm::length(Vector3(model[2]))});
            if (view.SphereVisible(centre, r->mesh()->boundingRadius() * scale)) {
                b.batcher.Add(r->mesh(), r->sharedMaterial(), model, r->color());
            }
        }
        b.batcher.Build();
    };
    // Looks at the batches of the last frame: for n = 1000, between 450 and 500 instances pass.
    // Fewer means the camera misses the seen half, more means that things behind it got through.
    b.check = [&b, half] {
        const size_t seen = b.batcher.instances().size();
        return seen < static_cast<size_t>(half) * 9 / 10 || seen > static_cast<size_t>(half)
                   ? "the camera sees " + std::to_string(seen) + " of the " + std::to_string(half) + " placed before it"
                   : std::string();
    };
}

// Panels of 30 cells, each a button with an image and a label (two nodes), all shown.
void BuildUi(Bench& b, int n) {
    Input::Reset();
    Scene& s = *b.rt.activeScene();
    GameObject* root = s.CreateGameObject("Canvas");
    root->AddComponent<RectTransform>();
    b.canvas = root->AddComponent<Canvas>();
    root->AddComponent<GraphicRaycaster>();
    // A cell and its label are two nodes, so n = 250 gives 125 cells, in four full panels and one
    // of 5. The panels themselves are not counted in n.
    const int cells = std::max(1, n / 2);
    GameObject* panel = nullptr;
    for (int c = 0; c < cells; ++c) {
        if (c % 30 == 0) {
            panel = s.CreateGameObject("Panel", root->transform());
            auto* prt = panel->AddComponent<RectTransform>();
            prt->SetAnchors({0, 0}, {1, 1});
            prt->SetSizeDelta({-40.f - static_cast<float>(c / 30 % 20), -40.f});
        }
        GameObject* cell = s.CreateGameObject("Cell", panel->transform());
        auto* rt = cell->AddComponent<RectTransform>();
        rt->SetSizeDelta({150, 60});
        // Three columns and ten rows, starting afresh in each panel: cell 47 is number 17 of its
        // panel, at x = 160, y = 0.
        rt->SetAnchoredPosition({static_cast<float>((c % 3) * 160 - 160), static_cast<float>((c % 30) / 3 * 70 - 350)});
        cell->AddComponent<Image>();
        cell->AddComponent<Button>();
        GameObject* label = s.CreateGameObject("Label", cell->transform());
        auto* lrt = label->AddComponent<RectTransform>();
        lrt->SetAnchors({0, 0}, {1, 1});
        lrt->SetSizeDelta({0, 0});
        label->AddComponent<Text>()->SetText("Cell");
    }
    // Shared by the frame and check functions, which both outlive this call. Clearing it each
    // frame keeps its memory and leaves the last frame's items for the check.
    auto items = std::make_shared<std::vector<UiDrawItem>>();
    b.frame = [&b, items] {
        b.rt.Frame(FRAME);
        UiTree::Layout(*b.canvas);
        items->clear();
        UiTree::Collect(*items);
        GraphicRaycaster::RaycastTopmost({270, 480});
    };
    // A lower bound of one item per cell; the image and the label may each add their own.
    b.check = [items, cells] {
        return items->size() < static_cast<size_t>(cells)
                   ? "only " + std::to_string(items->size()) + " of " + std::to_string(cells) + " cells were drawn"
                   : std::string();
    };
}

// One row of the table: the name that --unit matches, the size that counts as 1x, and the builder.
struct Unit {
    const char* name;
    int base;
    void (*build)(Bench&, int);
};

// Main keeps pointers into this table, and runs it in this order when no --unit is given.
const Unit UNITS[] = {
    {"bodies", 20, BuildBodies},         {"triggers", 80, BuildTriggers},
    {"items", 250, BuildItems},          {"tweens", 200, BuildTweens},
    {"routines", 250, BuildRoutines},    {"agents", 20, BuildAgents},
    {"renderers", 1000, BuildRenderers}, {"ui", 250, BuildUi},
};

// Microseconds per frame of n units.
double RunOnce(const Unit& unit, int n, int frames, std::string& problem) {
    Bench b;
    unit.build(b, n);
    // One simulated second outside the clock, so that starting components, first paths and growing
    // buffers do not weigh on the average.
    for (int i = 0; i < 60; ++i) {
        b.frame();
    }
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        b.frame();
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / frames;
    // Runs after the clock is read, so its work is not timed. Each call overwrites problem, so
    // after several repeats it holds the outcome of the last.
    problem = b.check();
    return us;
}

int Main(int argc, char** argv) {
    Log::SetEcho(false);
    PhysicsSettings physics;
    physics.layers = {"Default", "Ground", "Obstacle"};
    PhysicsSettings::SetCurrent(physics);
    NavSettings nav;
    std::string error;
    nav.Parse(R"({"navigation": {"walkable": ["Ground"], "obstacles": ["Obstacle"]}})", physics, error);
    NavSettings::SetCurrent(nav);

    std::vector<const Unit*> units;
    int n = 0;
    int frames = 300;
    int repeat = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and moves i past it; with none left it returns the fallback.
        // atoi gives 0 for text that is no number, which the callers raise to 1, so frames is
        // never 0 when RunOnce divides by it.
        auto value = [&](int fallback) { return i + 1 < argc ? std::atoi(argv[++i]) : fallback; };
        // A --unit without a name falls through to the usage message. Repeating the option adds
        // kinds, run in the order given.
        if (a == "--unit" && i + 1 < argc) {
            const std::string name = argv[++i];
            auto it = std::find_if(std::begin(UNITS), std::end(UNITS), [&](const Unit& u) { return name == u.name; });
            if (it == std::end(UNITS)) {
                std::fprintf(stderr, "no unit %s\n", name.c_str());
                return 2;
            }
            units.push_back(&*it);
        } else if (a == "--n") {
            n = std::max(1, value(1));
        } else if (a == "--frames") {
            frames = std::max(1, value(frames));
        } else if (a == "--repeat") {
            repeat = std::max(1, value(repeat));
        } else {
            std::fprintf(stderr, "usage: %s [--unit NAME]... [--n N] [--frames N] [--repeat N]\n", argv[0]);
            return 2;
        }
    }
    if (units.empty()) {
        for (const Unit& u : UNITS) {
            units.push_back(&u);
        }
    }
    int failures = 0;
    for (const Unit* unit : units) {
        // n stays 0 unless --n was given, which selects the three sizes: tweens run at 200, 800
        // and 3200.
        std::vector<int> sizes =
            n ? std::vector<int>{n} : std::vector<int>{unit->base, 4 * unit->base, 16 * unit->base};
        double first = 0.0;
        for (int size : sizes) {
            std::vector<double> runs;
            std::string problem;
            for (int r = 0; r < repeat; ++r) {
                runs.push_back(RunOnce(*unit, size, frames, problem));
            }
            std::sort(runs.begin(), runs.end());
            // The middle of the sorted runs; with an even count it is the slower of the two in the
            // middle.
            const double us = runs[runs.size() / 2];
            const double perUnit = us / size;
            // Set by the first size and kept for the later ones. If 200 units take 10 us and 800
            // take 48, the costs per unit are 0.05 and 0.06, and the second row shows x1.20.
            first = first > 0.0 ? first : perUnit;
            std::printf("%-10s n %6d   frame %9.1f us   per unit %8.4f us   x%.2f of the smallest%s%s\n", unit->name,
                        size, us, perUnit, perUnit / first,
                        problem.empty() ? "" : "   NOT MEASURED: ", problem.c_str());
            // Shows each row as soon as it is ready, even when the output goes to a pipe or a file
            // and is buffered.
            std::fflush(stdout);
            // Adds 1 for each row with a problem; the remaining sizes and kinds still run.
            failures += !problem.empty();
        }
    }
    return failures ? 1 : 0;
}

} // namespace
} // namespace meadow

int main(int argc, char** argv) {
    return meadow::Main(argc, argv);
}
