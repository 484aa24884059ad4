// Cost of instantiating a 5-object template (an item of the farm: a root with a stack, a mesh, a
// collider-like box, a point and an effect), against a frame budget of 16 ms; a session makes
// about 1,000 of them. Also the one-off cost of parsing the template file, and of cloning a live
// object of the same shape.
#include "engine/anim/AnimationCurve.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace meadow {

enum class BenchKind { Grass, Milk };
// The names follow the enumerators' order and are what a template file writes: "ResourceType":
// "Milk" in ITEM stands for BenchKind::Milk.
MEADOW_ENUM_NAMES(BenchKind, "Grass", "Milk")

class BenchChunk : public Behaviour {
public:
    BenchKind _type = BenchKind::Grass;
    Vector3 _start{0.f};
    Vector3 _finish{0.f};
    float _t = 0.f;
    AnimationCurve _curve;
    Transform* _mesh = nullptr;
    // The visitor's strings are the keys of a template's "fields" object, so they must match ITEM
    // and not the members: _type is filled from "ResourceType". Keys that ITEM leaves out, such as
    // "StartPosition" and "t", have their defaults above.
    void Fields(FieldVisitor& f) override {
        f("ResourceType", _type);
        f("StartPosition", _start);
        f("FinishPosition", _finish);
        f("t", _t);
        f("_curve", _curve);
        // ITEM gives this pointer as an object name, "Body", which is a child of the template's
        // own root, so instantiating includes the cost of resolving a reference inside the new
        // hierarchy.
        f("_mesh", _mesh);
    }
};

class BenchMesh : public Component {
public:
    std::string _mesh;
    std::string _material;
    Color _color{1.f};
    void Fields(FieldVisitor& f) override {
        f("_mesh", _mesh);
        f("_material", _material);
        f("_color", _color);
    }
};

class BenchBox : public Component {
public:
    Vector3 _center{0.f};
    Vector3 _size{1.f};
    bool _isTrigger = false;
    void Fields(FieldVisitor& f) override {
        f("_center", _center);
        f("_size", _size);
        f("_isTrigger", _isTrigger);
    }
};

class BenchEffect : public Behaviour {
public:
    float _duration = 1.f;
    std::vector<Color> _colors;
    Ref<BenchChunk> _owner;
    void Fields(FieldVisitor& f) override {
        f("_duration", _duration);
        f("_colors", _colors);
        f("_owner", _owner);
    }
};

// Registration ties each class to the "type" string in ITEM; a component used there needs its line
// here.
MEADOW_COMPONENT(BenchChunk);
MEADOW_COMPONENT(BenchMesh);
MEADOW_COMPONENT(BenchBox);
MEADOW_COMPONENT(BenchEffect);

namespace {

// Five objects with five components: the root Milk, its children Body, Point and Sparkle, and Cap
// one level deeper under Body. Sparkle starts inactive. Adding or removing an object here also
// changes the "objects" counter and the 5 in the benchmark names.
constexpr const char* ITEM = R"({"name": "Milk", "layer": 0, "components": [
    {"type": "BenchChunk", "fields": {"ResourceType": "Milk", "_curve": "hill", "_mesh": "Body"}},
    {"type": "BenchBox", "fields": {"_size": [0.5, 0.8, 0.5], "_isTrigger": true}}],
  "children": [
    {"name": "Body", "transform": {"position": [0, 0.4, 0]},
     "components": [{"type": "BenchMesh", "fields": {"_mesh": "cylinder", "_material": "Item", "_color": "#FFFFFF"}}],
     "children": [{"name": "Cap", "transform": {"position": [0, 0.45, 0], "scale": 0.5},
                   "components": [{"type": "BenchMesh", "fields": {"_mesh": "sphere", "_color": "#3080FF"}}]}]},
    {"name": "Point", "transform": {"position": [0, 1, 0]}},
    {"name": "Sparkle", "active": false, "components": [
        {"type": "BenchEffect", "fields": {"_colors": ["#FFFF00", "#FFFFFF"], "_owner": ""}}]}]})";

// Puts ITEM on disk as a template file and points the process-wide Assets root at it for the life
// of one benchmark. Declare it before the Runtime, so that the runtime and its objects are
// destroyed while the assets are still in place.
class AssetsBench {
public:
    AssetsBench() {
        Log::SetEcho(false);
        _dir = std::filesystem::temp_directory_path() / "meadow-bench-assets";
        std::filesystem::create_directories(_dir / "templates");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a Template::Find reads it.
        std::ofstream(_dir / "templates" / "Milk.json") << ITEM;
        Assets::SetRoot(_dir.string());
        Assets::Clear();
    }
    ~AssetsBench() {
        Assets::Clear();
        Assets::SetRoot("");
        std::filesystem::remove_all(_dir);
    }

private:
    std::filesystem::path _dir;
};

void BM_InstantiateTemplate5(benchmark::State& state) {
    AssetsBench files;
    Runtime runtime;
    Template milk = Template::Find("Milk");
    if (!milk.IsValid()) {
        state.SkipWithError("template did not load");
        return;
    }
    std::vector<GameObject*> made;
    // Room for a whole batch up front, so that no timed push_back has to reallocate.
    made.reserve(1000);
    for (auto _ : state) {
        made.push_back(Instantiate(milk, Vector3(1.f, 0.f, 2.f), IdentityQuat()));
        // Instances are kept until there are 1,000, then destroyed with the clock stopped. This
        // bounds the scene's size and leaves destruction out of the figure, while pausing once per
        // 1,000 iterations spreads the cost of the pause itself thinly. A last, partial batch is
        // left to the runtime.
        if (made.size() == 1000) {
            state.PauseTiming();
            for (GameObject* go : made) {
                Destroy(go);
            }
            runtime.FlushDestroys();
            made.clear();
            state.ResumeTiming();
        }
    }
    // A plain label beside the time, not a rate: divide the time by it for the cost per object.
    state.counters["objects"] = 5;
}
BENCHMARK(BM_InstantiateTemplate5);

// The life of an item: made, then destroyed at the end of a frame.
void BM_InstantiateAndDestroy(benchmark::State& state) {
    AssetsBench files;
    Runtime runtime;
    Template milk = Template::Find("Milk");
    for (auto _ : state) {
        Destroy(Instantiate(milk, Vector3(1.f, 0.f, 2.f), IdentityQuat()));
        // Destroy only queues the object, so the flush belongs in the timed loop; without it the
        // queue would grow with each iteration.
        runtime.FlushDestroys();
    }
}
BENCHMARK(BM_InstantiateAndDestroy);

void BM_CloneLiveObject5(benchmark::State& state) {
    AssetsBench files;
    Runtime runtime;
    GameObject* original = Instantiate(Template::Find("Milk"));
    for (auto _ : state) {
        // The copy and the Destroy request are timed, the actual removal below is not. The
        // original stays alive throughout, so each pass clones the same object.
        Destroy(Instantiate(original));
        state.PauseTiming();
        runtime.FlushDestroys();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CloneLiveObject5);

// Once per template per run.
void BM_ParseTemplateFile(benchmark::State& state) {
    AssetsBench files;
    for (auto _ : state) {
        // Forgets the template loaded by the previous pass, so that Find has to read and parse the
        // file again; the clearing is part of the measured time.
        Assets::Clear();
        benchmark::DoNotOptimize(Template::Find("Milk"));
    }
}
BENCHMARK(BM_ParseTemplateFile);

} // namespace
} // namespace meadow

BENCHMARK_MAIN();
