/*
 * Checks how JSON scene files become live objects: field values, transforms, references, wake-up
 * order and the loading paths through SceneManager. Most tests hand inline JSON to MustLoad, look
 * objects up by path with Find and compare component fields. The build-list tests instead put
 * files under the assets root with Write and load them by index. Events() is the log of wake-up
 * calls from which order and absence are read. The build list is held by SceneManager and not by a
 * test, so the tests that set it empty it again at their end.
 */
#include "engine/assets/SceneFile.h"
#include "AssetsFixture.h"
#include "TestTypes.h"
#include "engine/assets/Assets.h"
#include "engine/core/SceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace meadow::test {
namespace {

class SceneFileTest : public AssetsFixture {};

// One component takes every field in a single load, so a kind that the reader refuses fails the
// whole test at MustLoad, before any value is compared.
TEST_F(SceneFileTest, ReadsEveryValueKind) {
    MustLoad(R"({"objects": [{"name": "A", "components": [{"type": "TValues", "fields": {
        "_int": -7, "_small": 255, "_float": 1.5, "_double": 2.0, "_bool": true, "_string": "hay",
        "_v2": [1, 2], "_v3": [1, 2, 3], "_color": "#FF800040", "_rotation": [0, 90, 0],
        "_kind": "Cake", "_plain": 1, "_curve": [[0, 0, 0, 0], [1, 2, 0, 0]],
        "_ints": [3, 4.0, 5], "_points": [[1, 0, 0], [0, 1, 0]]}}]}]})");
    auto* v = Find("A")->GetComponent<TValues>();
    // Stops the test here if the component is missing, since each line below dereferences the
    // pointer.
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->_int, -7);
    EXPECT_EQ(v->_small, 255);
    EXPECT_FLOAT_EQ(v->_float, 1.5f);
    EXPECT_DOUBLE_EQ(v->_double, 2.0);
    EXPECT_TRUE(v->_bool);
    EXPECT_EQ(v->_string, "hay");
    EXPECT_EQ(v->_v2, Vector2(1, 2));
    EXPECT_EQ(v->_v3, Vector3(1, 2, 3));
    // The colour string holds two hex digits each for red, green, blue and alpha: 80 is 128 and 40
    // is 64, both divided by 255, hence the tolerance instead of exact equality.
    EXPECT_NEAR(v->_color.r, 1.f, 1e-6f);
    EXPECT_NEAR(v->_color.g, 128.f / 255.f, 1e-6f);
    EXPECT_NEAR(v->_color.b, 0.f, 1e-6f);
    EXPECT_NEAR(v->_color.a, 64.f / 255.f, 1e-6f);
    // Euler degrees: a yaw of 90 turns +Z toward +X.
    EXPECT_TRUE(Approximately(v->_rotation * Vec3::forward, Vec3::right));
    // One enum is written by name and the other as the number 1; both spellings must reach the
    // enum field.
    EXPECT_EQ(v->_kind, TKind::Cake);
    EXPECT_EQ(v->_plain, TPlain::One);
    // A curve key starts with its time and value, so the key [1, 2, 0, 0] makes the curve read 2
    // at time 1.
    EXPECT_FLOAT_EQ(v->_curve.Evaluate(1.f), 2.f);
    // The middle element is written 4.0 in the file: a number with a zero fraction is accepted for
    // an integer.
    EXPECT_EQ(v->_ints, (std::vector<int>{3, 4, 5}));
    ASSERT_EQ(v->_points.size(), 2u);
    EXPECT_EQ(v->_points[1], Vec3::up);
}

// Covers the second spelling of three kinds: a curve by preset name, a colour as three numbers,
// which gets alpha 1, and an enum as its integer, where 1 is Milk.
TEST_F(SceneFileTest, CurvePresetsColoursWithoutAlphaAndEnumIntegers) {
    MustLoad(R"({"objects": [{"name": "A", "components": [{"type": "TValues", "fields": {
        "_curve": "hill", "_color": [0.5, 0.25, 1], "_kind": 1}}]}]})");
    auto* v = Find("A")->GetComponent<TValues>();
    EXPECT_FLOAT_EQ(v->_curve.Evaluate(0.5f), AnimationCurve::Hill().Evaluate(0.5f));
    EXPECT_EQ(v->_color, Color(0.5f, 0.25f, 1.f, 1.f));
    EXPECT_EQ(v->_kind, TKind::Milk);
}

TEST_F(SceneFileTest, ObjectsKeepNameTagLayerActiveAndTransform) {
    // Layer numbers are positions in this list, so "Ground" becomes 1. The file is written before
    // the load because without settings "Default" is the only layer name.
    Write("settings.json", R"({"physics": {"layers": ["Default", "Ground", "Player"]}})");
    MustLoad(R"({"objects": [
        {"name": "Farm", "tag": "Ground", "layer": "Ground",
         "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2},
         "children": [
            {"name": "Shed", "layer": 2, "active": false, "transform": {"position": [0, 0, 1], "scale": [1, 2, 3]}},
            {"name": "Gate"}]},
        {"name": "Sky"}]})");
    ASSERT_EQ(scene()->rootObjects().size(), 2u);
    GameObject* farm = scene()->rootObjects()[0];
    EXPECT_EQ(farm->name(), "Farm");
    EXPECT_EQ(farm->tag(), "Ground");
    EXPECT_EQ(farm->layer(), 1);
    // A single number as scale applies to all three axes, while Shed below gives one number per
    // axis.
    EXPECT_EQ(farm->transform()->localScale(), Vector3(2.f));
    GameObject* shed = Find("Farm/Shed");
    ASSERT_NE(shed, nullptr);
    EXPECT_EQ(shed->layer(), 2);
    EXPECT_FALSE(shed->activeSelf());
    EXPECT_EQ(shed->transform()->localScale(), Vector3(1, 2, 3));
    // Child poses are local: one unit forward of a farm turned 90 degrees and scaled 2 is +2 on X.
    EXPECT_TRUE(Approximately(shed->transform()->position(), Vector3(3, 2, 3)));
    // Children and roots keep the order of the file: Gate is listed after Shed and therefore sits
    // at index 1, as Sky does among the roots.
    EXPECT_EQ(farm->transform()->GetChild(1)->gameObject()->name(), "Gate");
    EXPECT_EQ(scene()->rootObjects()[1]->name(), "Sky");
}

// References are typed by the field: a node, an object, the component of the field's class or
// interface on the target, weak handles, and lists of them; forward references included.
TEST_F(SceneFileTest, ReferencesByPathAreTypedByTheField) {
    // Farm comes first yet names parts of Barn, which is listed after it, so its paths can only be
    // resolved once the later objects exist.
    MustLoad(R"({"objects": [
        {"name": "Farm", "components": [{"type": "TRefs", "fields": {
            "_node": "Barn/Stall_1/Feeder", "_object": "Barn", "_stacker": "Barn/Stall_1",
            "_target": "Barn/Stall_2", "_weak": "Barn/Stall_2", "_weakObject": "Barn/Stall_1/Feeder",
            "_list": ["Barn/Stall_2", "Barn/Stall_1"], "_weakList": ["Barn/Stall_1"],
            "_nodes": ["Barn", "Farm"]}}]},
        {"name": "Barn", "children": [
            {"name": "Stall_1", "components": [{"type": "TValues"}, {"type": "TStacker"}],
             "children": [{"name": "Feeder"}]},
            {"name": "Stall_2", "components": [{"type": "TStacker", "fields": {"_capacity": 4}}]}]}]})");
    auto* refs = Find("Farm")->GetComponent<TRefs>();
    GameObject* stall1 = Find("Barn/Stall_1");
    GameObject* stall2 = Find("Barn/Stall_2");
    GameObject* feeder = Find("Barn/Stall_1/Feeder");
    ASSERT_TRUE(refs && stall1 && stall2 && feeder);
    EXPECT_EQ(refs->_node, feeder->transform());
    EXPECT_EQ(refs->_object, Find("Barn"));
    // Stall_1 carries a TValues before its TStacker; the type of the field picks the component,
    // not its place in the list.
    EXPECT_EQ(refs->_stacker, stall1->GetComponent<TStacker>());
    ASSERT_NE(refs->_target, nullptr);
    // Only Stall_2 is given a capacity of 4, so the number also tells which stall the reference
    // reached.
    EXPECT_EQ(refs->_target->Capacity(), 4);
    EXPECT_EQ(refs->_weak.get(), stall2->GetComponent<TStacker>());
    EXPECT_EQ(refs->_weakObject.get(), feeder);
    // The list keeps the order written in the field, Stall_2 before Stall_1, which is the reverse
    // of their order in the scene.
    EXPECT_EQ(refs->_list,
              (std::vector<TStacker*>{stall2->GetComponent<TStacker>(), stall1->GetComponent<TStacker>()}));
    ASSERT_EQ(refs->_weakList.size(), 1u);
    EXPECT_EQ(refs->_weakList[0].get(), stall1->GetComponent<TStacker>());
    // "Farm" is the very object that holds the field: paths start at the scene's roots, not at the
    // referring object.
    EXPECT_EQ(refs->_nodes, (std::vector<Transform*>{Find("Barn")->transform(), Find("Farm")->transform()}));
}

// Null must be accepted for a node, a component, a template and an asset alike. A template field
// is a handle and not a pointer, so its cleared state is read through IsValid().
TEST_F(SceneFileTest, NullClearsAReference) {
    MustLoad(R"({"objects": [{"name": "A", "components": [{"type": "TRefs",
        "fields": {"_node": null, "_stacker": null, "_prefab": null, "_catalogue": null}}]}]})");
    auto* refs = Find("A")->GetComponent<TRefs>();
    EXPECT_EQ(refs->_node, nullptr);
    EXPECT_FALSE(refs->_prefab.IsValid());
}

// Awake runs once the whole file is in place, for inactive objects too; OnEnable only for the
// active ones, after every Awake.
TEST_F(SceneFileTest, AwakeSeesReferencesAndRunsForInactiveObjects) {
    MustLoad(R"({"objects": [
        {"name": "Farm", "components": [{"type": "TRefs", "fields": {
            "_node": "Late", "_stacker": "Late/Hidden", "_list": ["Late", "Late/Hidden"]}}]},
        {"name": "Late", "components": [{"type": "TStacker"}], "children": [
            {"name": "Hidden", "active": false, "components": [{"type": "TStacker"}]}]}]})");
    auto* refs = Find("Farm")->GetComponent<TRefs>();
    EXPECT_TRUE(refs->awakeSawNode);
    EXPECT_TRUE(refs->awakeSawStacker);
    EXPECT_EQ(refs->awakeSawListSize, 2);
    // Both Awake entries come before the first OnEnable, and Hidden has no OnEnable because it is
    // inactive.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Awake Late", "Awake Hidden", "OnEnable Late"}));
    // Activating the object later adds the OnEnable it had missed; the count below makes sure that
    // Awake is not run a second time.
    Find("Late/Hidden")->SetActive(true);
    EXPECT_EQ(Events().back(), "OnEnable Hidden");
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "Awake Hidden"), 1);
}

// The object itself is active here, so it is the component's own "enabled" flag that holds back
// OnEnable.
TEST_F(SceneFileTest, DisabledBehaviourIsAwokenButNotEnabled) {
    MustLoad(R"({"objects": [{"name": "A", "components": [{"type": "TStacker", "enabled": false}]}]})");
    EXPECT_FALSE(Find("A")->GetComponent<TStacker>()->enabled());
    EXPECT_EQ(Events(), (std::vector<std::string>{"Awake A"}));
}

// With no settings file a name other than "Default" has no number, but a layer given as a number
// is taken as it is: 5 works without a name.
TEST_F(SceneFileTest, DefaultLayersWithoutSettingsAndNumericLayers) {
    EXPECT_EQ(Assets::LayerNames(), (std::vector<std::string>{"Default"}));
    MustLoad(R"({"objects": [{"name": "A", "layer": "Default"}, {"name": "B", "layer": 5}]})");
    EXPECT_EQ(Find("A")->layer(), 0);
    EXPECT_EQ(Find("B")->layer(), 5);
}

// The first Cell has no Slot, so "Cell/Slot" must go on to the second one instead of giving up,
// while plain "Cell" stops at the first.
TEST_F(SceneFileTest, DuplicateSiblingNamesResolveToTheFirstThatHasThePath) {
    MustLoad(R"({"objects": [
        {"name": "Cell"},
        {"name": "Cell", "children": [{"name": "Slot"}]},
        {"name": "A", "components": [{"type": "TRefs", "fields": {"_node": "Cell/Slot", "_object": "Cell"}}]}]})");
    auto* refs = Find("A")->GetComponent<TRefs>();
    EXPECT_EQ(refs->_object, scene()->rootObjects()[0]);
    EXPECT_EQ(refs->_node->parent()->gameObject(), scene()->rootObjects()[1]);
}

TEST_F(SceneFileTest, CommentsAreAllowedInFiles) {
    // The line break after the comment is needed: without it the rest of the JSON would belong to
    // the comment.
    MustLoad("{\"objects\": [\n// the farm\n{\"name\": \"A\"}]}");
    EXPECT_NE(Find("A"), nullptr);
}

// The loader is installed in SceneManager when the program starts: build-list loads read files
// under the assets root, and a broken file leaves the active scene as it was.
TEST_F(SceneFileTest, SceneManagerLoadsFilesFromTheBuildList) {
    Write("scenes/Main.json", R"({"objects": [{"name": "Barn", "components": [{"type": "TStacker"}]}]})");
    Write("scenes/Broken.json", R"({"objects": [{"name": "Barn", "components": [{"type": "TNope"}]}]})");
    // Positions in this list are the indices for LoadScene: 0 is Main and 1 is Broken.
    SceneManager::SetBuildList({"scenes/Main.json", "scenes/Broken.json"});
    std::string error;
    ASSERT_TRUE(SceneManager::LoadScene(0, &error)) << error;
    // The scene takes its name from the file, without folder and extension.
    EXPECT_EQ(SceneManager::activeSceneName(), "Main");
    ASSERT_NE(Find("Barn"), nullptr);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Awake Barn", "OnEnable Barn"}));

    // Kept so that the failed load can be checked by identity: a rebuilt scene with the same name
    // would not pass.
    Scene* before = SceneManager::GetActiveScene();
    EXPECT_FALSE(SceneManager::LoadScene(1, &error));
    EXPECT_NE(error.find("assets/scenes/Broken.json: object \"Barn\": unknown component type \"TNope\""),
              std::string::npos)
        << error;
    EXPECT_EQ(SceneManager::GetActiveScene(), before);
    EXPECT_EQ(SceneManager::activeSceneName(), "Main");
    SceneManager::SetBuildList({});
}

// An asynchronous load builds a root object per frame, apart from every scene: the progress climbs
// to 0.9 step by step and nothing wakes until the scene takes over.
TEST_F(SceneFileTest, AsynchronousLoadsBuildARootObjectPerFrame) {
    // Barn refers to Shed, which is built two frames later, so references need a step of their own
    // after the last root.
    Write("scenes/Main.json", R"({"objects": [
        {"name": "Barn", "components": [{"type": "TRefs", "fields": {"_stacker": "Shed"}}]},
        {"name": "Field"},
        {"name": "Shed", "components": [{"type": "TStacker"}]}]})");
    SceneManager::SetBuildList({"scenes/Main.json"});
    auto op = SceneManager::LoadSceneAsync(0);
    // Holds the finished scene back, so that the state just before activation can be examined.
    op->allowSceneActivation = false;
    std::vector<float> seen;
    // The limit of 20 frames ends the loop even if the progress never reaches 0.9; the count below
    // then fails the test.
    for (int i = 0; i < 20 && op->progress() < 0.9f; ++i) {
        Frames(1);
        seen.push_back(op->progress());
    }
    // The document, three roots and the references.
    ASSERT_EQ(seen.size(), 5u);
    // Sorted order alone would allow a repeated value; finding no equal neighbours as well makes
    // the rise strict.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()) && std::adjacent_find(seen.begin(), seen.end()) == seen.end())
        << "rises at every step";
    EXPECT_GT(seen.front(), 0.f);
    EXPECT_FLOAT_EQ(seen.back(), 0.9f);
    EXPECT_TRUE(Events().empty()) << "nothing wakes while activation is held";
    // Shed's stack is already built by now, but a search does not find it while its scene is still
    // apart.
    EXPECT_EQ(FindObjectOfType<TStacker>(), nullptr);

    op->allowSceneActivation = true;
    // A single frame after the release is enough to finish the operation and make the scene
    // active.
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->error().empty()) << op->error();
    EXPECT_EQ(SceneManager::activeSceneName(), "Main");
    auto* refs = Find("Barn")->GetComponent<TRefs>();
    ASSERT_NE(refs, nullptr);
    EXPECT_EQ(refs->_stacker, Find("Shed")->GetComponent<TStacker>());
    SceneManager::SetBuildList({});
}

// A root that fails on a later frame ends the load with the file's message: the active scene
// stays, nothing of the file woke, and what the failing part loaded leaves the cache.
TEST_F(SceneFileTest, AnAsynchronousLoadThatFailsMidwayLeavesNothingBehind) {
    // Shed's first component names this asset and its second has an unknown type, so the asset is
    // already in use when the load fails.
    Write("data/Catalogue.json", R"({"type": "TCatalogue", "fields": {"_maps": [{"Price": 1}]}})");
    Write("scenes/Broken.json", R"({"objects": [
        {"name": "Barn", "components": [{"type": "TStacker"}]},
        {"name": "Shed", "components": [{"type": "TRefs", "fields": {"_catalogue": "asset:Catalogue"}},
                                        {"type": "TNope"}]}]})");
    MustLoad(R"({"objects": [{"name": "Here"}]})");
    Scene* before = SceneManager::GetActiveScene();
    // Empties the log so that any entry found at the end must come from the failing load.
    Events().clear();
    SceneManager::SetBuildList({"scenes/Broken.json"});
    auto op = SceneManager::LoadSceneAsync(0);
    for (int i = 0; i < 10 && !op->isDone(); ++i) {
        Frames(1);
    }
    // Failure also counts as done: the operation ends and carries its message in error(), so a
    // caller has to look at both.
    ASSERT_TRUE(op->isDone());
    EXPECT_NE(op->error().find("assets/scenes/Broken.json: object \"Shed\": unknown component type \"TNope\""),
              std::string::npos)
        << op->error();
    EXPECT_EQ(SceneManager::GetActiveScene(), before);
    EXPECT_NE(Find("Here"), nullptr);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(TCatalogue::live, 0);
    SceneManager::SetBuildList({});
}

// A path under the assets root is shortened to start with "assets/", wherever the root lies on
// disk; a path outside it is shown unchanged.
TEST_F(SceneFileTest, DisplayNamesArePathsUnderTheAssetsFolder) {
    EXPECT_EQ(SceneFile::DisplayName(Assets::Path("scenes/Farm.json")), "assets/scenes/Farm.json");
    EXPECT_EQ(SceneFile::DisplayName("/elsewhere/Farm.json"), "/elsewhere/Farm.json");
}

} // namespace
} // namespace meadow::test
