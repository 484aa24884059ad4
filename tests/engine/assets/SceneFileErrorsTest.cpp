/*
 * Feeds broken scene, template and data asset files to the loader, and checks that each load fails
 * with a precise message and leaves nothing behind. Cases() holds the table of broken files; the
 * BrokenScene fixture writes the files that those scenes refer to, and its one test runs once for
 * each row. That test loads the row into a scene that already holds an object, then compares the
 * message, the scene, the event log and the count of live assets with what they should be. The
 * plain tests at the end cover a missing scene file and a reload after a failure.
 */
#include "AssetsFixture.h"
#include "TestTypes.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace meadow::test {
namespace {

// One row of the table: a broken scene and what its error message must contain. The test copies
// nothing from it and changes nothing in it, so rows are independent of each other and of their
// order.
struct BrokenCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    // The whole scene file as text. Rows about the root of the file or about the Barn itself spell
    // it out; the others build it with Scene().
    std::string text;
    // Each fragment is searched for on its own in the whole message, so their order does not
    // matter and text between them may change freely. Keep them specific: with an empty list the
    // row would accept whatever message the failure gave.
    std::vector<std::string> fragments;
};

// A barn with two stalls, then the object under test; every case breaks one thing.
std::string Scene(const std::string& object) {
    // The object is pasted in as raw text after a comma, so it must be valid JSON with no comma at
    // its end, unless breaking that is the point. Stall_1 has a TStacker and Stall_2 has no
    // component, which lets rows tell apart a path that leads nowhere ("Barn/Stall_9") and a path
    // to an object without the wanted component ("Barn/Stall_2").
    return R"({"objects": [
        {"name": "Barn", "children": [
            {"name": "Stall_1", "components": [{"type": "TStacker"}]},
            {"name": "Stall_2"}]},
        )" +
           object + "]}";
}

// The table is a static inside a function, so it is built at the first call and does not depend on
// the order in which the globals of different source files are initialized. A new row may name
// just those templates, assets and layers that BrokenScene::SetUp writes; otherwise it fails for a
// missing file instead of the fault it is meant to show.
const std::vector<BrokenCase>& Cases() {
    // Numbers fail at different stages, and the rows keep these apart. 1e1111 is beyond a double,
    // so the parser refuses the file. 1e39 fits a double but not a float, whose limit is about
    // 3.4e38, so "_float" is refused by name as not finite. 1e38 does fit a float, and as a scale
    // it is stopped by the range -1000..1000. The position 1e39 is reported as inf, so it had
    // already become a float when its range was checked.
    static const std::vector<BrokenCase> cases = {
        {"MalformedJson", R"({"objects": [{"name": "Barn",}]})", {"assets/scenes/Test.json", "malformed JSON"}},
        {"RootIsNotAnObject", R"([1, 2])", {"assets/scenes/Test.json", "expected {\"objects\""}},
        {"NumberBeyondADouble",
         Scene(R"({"name": "A", "components": [{"type": "TValues", "fields": {"_int": 1e1111}}]})"),
         {"assets/scenes/Test.json", "malformed JSON", "number overflow"}},
        {"UnknownRootKey", R"({"objects": [], "objcts": []})", {"unknown key \"objcts\""}},
        {"UnknownComponent",
         R"({"objects": [{"name": "Barn", "children": [{"name": "Stall_1", "components": [{"type": "TNope"}]}]}]})",
         {"assets/scenes/Test.json: object \"Barn/Stall_1\"", "unknown component type \"TNope\""}},
        {"DataAssetTypeAsComponent",
         R"({"objects": [{"name": "A", "components": [{"type": "TCatalogue"}]}]})",
         {"object \"A\"", "\"TCatalogue\" is not a component type"}},
        {"UnknownField",
         R"({"objects": [{"name": "Barn", "children": [{"name": "Stall_1",
             "components": [{"type": "TStacker", "fields": {"_capasity": 3}}]}]}]})",
         {"object \"Barn/Stall_1\": component TStacker: unknown field \"_capasity\"", "_capacity"}},
        {"WrongType",
         R"({"objects": [{"name": "Barn", "children": [{"name": "Stall_1",
             "components": [{"type": "TStacker", "fields": {"_capacity": "three"}}]}]}]})",
         {"assets/scenes/Test.json: object \"Barn/Stall_1\": component TStacker: field \"_capacity\": expected int, "
          "got string"}},
        {"FractionForInt",
         Scene(R"({"name": "A", "components": [{"type": "TValues", "fields": {"_int": 2.5}}]})"),
         {"field \"_int\": expected int, got number 2.5"}},
        {"IntOutOfRange",
         Scene(R"({"name": "A", "components": [{"type": "TValues", "fields": {"_small": 300}}]})"),
         {"field \"_small\"", "out of range 0..255"}},
        {"UnknownEnumName",
         Scene(R"({"name": "A", "components": [{"type": "TValues", "fields": {"_kind": "Milkk"}}]})"),
         {"field \"_kind\"", "\"Milkk\" is not a TKind", "Grass, Milk, Cake"}},
        {"EnumIntBeyondNames",
         Scene(R"({"name": "A", "components": [{"type": "TValues", "fields": {"_kind": 3}}]})"),
         {"field \"_kind\"", "not a TKind (0..2)"}},
        {"UnnamedEnumGivenName",
         Scene(R"({"name": "A", "components": [{"type": "TValues", "fields": {"_plain": "One"}}]})"),
         {"field \"_plain\": expected int, got string"}},
        {"ShortVector",
         Scene(R"({"name": "A", "components": [{"type": "TValues", "fields": {"_v3": [1, 2]}}]})"),
         {"field \"_v3\": expected [x, y, z], got array"}},
        {"UnknownCurvePreset",
         Scene(R"({"name": "A", "components": [{"type": "TValues", "fields": {"_curve": "hil"}}]})"),
         {"field \"_curve\"", "unknown curve preset \"hil\"", "hill"}},
        {"BadCurveKey",
         Scene(R"({"name": "A", "components": [{"type": "TValues", "fields": {"_curve": [[0, 0, 0, 0], [1]]}}]})"),
         {"field \"_curve\": key 1"}},
        {"WrongTypeInList",
         Scene(R"({"name": "A", "components": [{"type": "TValues", "fields": {"_ints": [1, true]}}]})"),
         {"field \"_ints[1]\": expected int, got bool true"}},
        {"DanglingPath",
         Scene(R"({"name": "A", "components": [{"type": "TRefs", "fields": {"_node": "Barn/Stall_9"}}]})"),
         {"object \"A\": component TRefs: field \"_node\": no object at path \"Barn/Stall_9\""}},
        {"DanglingRootName",
         Scene(R"({"name": "A", "components": [{"type": "TRefs", "fields": {"_object": "Bar"}}]})"),
         {"field \"_object\": no object at path \"Bar\""}},
        {"PathToObjectWithoutComponent",
         Scene(R"({"name": "A", "components": [{"type": "TRefs", "fields": {"_stacker": "Barn/Stall_2"}}]})"),
         {"field \"_stacker\": object \"Barn/Stall_2\" has no TStacker"}},
        {"PathToObjectWithoutInterface",
         Scene(R"({"name": "A", "components": [{"type": "TRefs", "fields": {"_target": "Barn"}}]})"),
         {"field \"_target\": object \"Barn\" has no ITarget"}},
        {"DanglingPathInList",
         Scene(R"({"name": "A", "components": [{"type": "TRefs",
             "fields": {"_list": ["Barn/Stall_1", "Barn/Stall_3"]}}]})"),
         {"field \"_list[1]\": no object at path \"Barn/Stall_3\""}},
        {"ReferenceNotAString",
         Scene(R"({"name": "A", "components": [{"type": "TRefs", "fields": {"_node": 4}}]})"),
         {"field \"_node\": expected a path to an object, got number 4"}},
        {"MissingTemplateFile",
         Scene(R"({"name": "A", "components": [{"type": "TRefs", "fields": {"_prefab": "template:Nope"}}]})"),
         {"object \"A\": component TRefs: field \"_prefab\"", "assets/templates/Nope.json: cannot be read"}},
        {"TemplateWithoutPrefix",
         Scene(R"({"name": "A", "components": [{"type": "TRefs", "fields": {"_prefab": "Item"}}]})"),
         {"field \"_prefab\": expected \"template:<name>\", got string \"Item\""}},
        {"MissingAssetFile",
         Scene(R"({"name": "A", "components": [{"type": "TRefs", "fields": {"_catalogue": "asset:Nope"}}]})"),
         {"field \"_catalogue\"", "assets/data/Nope.json: cannot be read"}},
        {"AssetOfWrongType",
         Scene(R"({"name": "A", "components": [{"type": "TRefs", "fields": {"_catalogue": "asset:Other"}}]})"),
         {"field \"_catalogue\": asset \"Other\" is a TOtherAsset, not a TCatalogue"}},
        {"BrokenAssetFile",
         Scene(R"({"name": "A", "components": [{"type": "TRefs", "fields": {"_catalogue": "asset:Broken"}}]})"),
         {"object \"A\": component TRefs: field \"_catalogue\"",
          "assets/data/Broken.json: asset TCatalogue: field \"_maps[1].Price\": expected int, got string"}},
        {"AssetReferringToSceneObject",
         Scene(R"({"name": "A", "components": [{"type": "TRefs", "fields": {"_catalogue": "asset:Bad"}}]})"),
         {"assets/data/Bad.json: asset TBadAsset: field \"_node\": a data asset cannot refer to scene objects"}},
        {"NestedStructField",
         Scene(R"({"name": "A", "components": [{"type": "TRefs",
             "fields": {"_entries": [{"Type": "Milk"}, {"Type": "Cake", "Prise": 3}]}}]})"),
         {"component TRefs: unknown field \"_entries[1].Prise\""}},
        {"IntBelowItsRange",
         Scene(R"({"name": "A", "components": [{"type": "TValues", "fields": {"_count": -1}}]})"),
         {"object \"A\": component TValues: field \"_count\": value -1 is out of range 0..100"}},
        {"FloatBelowItsRange",
         Scene(R"({"name": "A", "components": [{"type": "TValues", "fields": {"_spacing": 1e-6}}]})"),
         {"field \"_spacing\": value 1e-06 is out of range 0.05..100"}},
        {"FloatBeyondFloat",
         Scene(R"({"name": "A", "components": [{"type": "TValues", "fields": {"_float": 1e39}}]})"),
         {"field \"_float\": value 1e+39 is not a finite float"}},
        {"VectorComponentBeyondItsRange",
         Scene(R"({"name": "A", "components": [{"type": "TValues", "fields": {"_size": [1, 2000, 1]}}]})"),
         {"field \"_size\": value 2000 is out of range 0..1000"}},
        {"ListElementBeyondItsRange",
         Scene(R"({"name": "A", "components": [{"type": "TValues", "fields": {"_rates": [1, 11]}}]})"),
         {"field \"_rates[1]\": value 11 is out of range 0..10"}},
        {"AbsurdScale",
         Scene(R"({"name": "A", "transform": {"scale": 1e38}})"),
         {"object \"A\": transform: scale: value 1e+38 is out of range -1000..1000"}},
        {"PositionBeyondFloat",
         Scene(R"({"name": "A", "transform": {"position": [0, 1e39, 0]}})"),
         {"object \"A\": transform: position: value inf is out of range"}},
        {"ListenerToMissingObject",
         Scene(R"({"name": "A", "components": [{"type": "Button", "fields": {"onClick": [
             {"target": "Nope", "component": "TPanel", "method": "Close"}]}}]})"),
         {"object \"A\": component Button: field \"onClick[0].target\": no object at path \"Nope\""}},
        {"ListenerWithoutTarget",
         Scene(R"({"name": "A", "components": [{"type": "Button", "fields": {"onClick": [
             {"component": "TPanel", "method": "Close"}]}}]})"),
         {"object \"A\": component Button: field \"onClick[0]\": no target object"}},
        {"ListenerToMissingComponent",
         Scene(R"({"name": "A", "components": [{"type": "Button", "fields": {"onClick": [
             {"target": "Barn/Stall_1", "component": "TPanel", "method": "Close"}]}}]})"),
         {"field \"onClick[0]\": component \"TPanel\": the target has none (components: TStacker)"}},
        {"ListenerToMissingMethod",
         Scene(R"({"name": "A", "components": [{"type": "TPanel"}, {"type": "Button", "fields": {"onClick": [
             {"target": "A", "component": "TPanel", "method": "Close"},
             {"target": "A", "component": "TPanel", "method": "Open"}]}}]})"),
         {"object \"A\": component Button: field \"onClick[1]\": method \"Open\": TPanel has no such method",
          "(methods: Close, AddCoins, SetSpeed, Show, Say)"}},
        {"ListenerArgumentOfWrongType",
         Scene(R"({"name": "A", "components": [{"type": "TPanel"}, {"type": "Button", "fields": {"onClick": [
             {"target": "A", "component": "TPanel", "method": "AddCoins", "arg": "lots"}]}}]})"),
         {"field \"onClick[0]\": arg: TPanel.AddCoins takes an int, got a string"}},
        {"ListenerFractionForInt",
         Scene(R"({"name": "A", "components": [{"type": "TPanel"}, {"type": "Button", "fields": {"onClick": [
             {"target": "A", "component": "TPanel", "method": "AddCoins", "arg": 2.5}]}}]})"),
         {"arg: TPanel.AddCoins takes an int, got a float"}},
        {"ListenerArgumentForMethodWithoutOne",
         Scene(R"({"name": "A", "components": [{"type": "TPanel"}, {"type": "Button", "fields": {"onClick": [
             {"target": "A", "component": "TPanel", "method": "Close", "arg": true}]}}]})"),
         {"arg: TPanel.Close takes no argument, got a bool"}},
        {"ListenerMissingArgument",
         Scene(R"({"name": "A", "components": [{"type": "TPanel"}, {"type": "Button", "fields": {"onClick": [
             {"target": "A", "component": "TPanel", "method": "Say"}]}}]})"),
         {"arg: TPanel.Say takes a string, got no argument"}},
        {"ListenerArgumentNotAScalar",
         Scene(R"({"name": "A", "components": [{"type": "TPanel"}, {"type": "Button", "fields": {"onClick": [
             {"target": "A", "component": "TPanel", "method": "Say", "arg": [1]}]}}]})"),
         {"field \"onClick[0].arg\": expected an int, float, bool or string, got array"}},
        {"ListenerUnknownKey",
         Scene(R"({"name": "A", "components": [{"type": "Button", "fields": {"onClick": [
             {"target": "A", "component": "TPanel", "methd": "Close"}]}}]})"),
         {"unknown field \"onClick[0].methd\" (fields: target, component, method, arg)"}},
        {"ListenersNotAList",
         Scene(R"({"name": "A", "components": [{"type": "Button", "fields": {"onClick": {"target": "A"}}}]})"),
         {"field \"onClick\": expected a list, got object"}},
        {"ListenerInTemplateToMissingMethod",
         Scene(R"({"template": "BrokenDialog", "name": "A"})"),
         {"assets/templates/BrokenDialog.json: object \"Dialog/Ok\": component Button: field \"onClick[0]\": "
          "method \"Shut\": TPanel has no such method"}},
        {"UnknownObjectKey", Scene(R"({"name": "A", "componets": []})"), {"object \"A\": unknown key \"componets\""}},
        {"UnknownLayer",
         Scene(R"({"name": "A", "layer": "Nope"})"),
         {"object \"A\": layer \"Nope\" is not named in settings.json", "Default, Ground, Player"}},
        {"LayerOutOfRange", Scene(R"({"name": "A", "layer": 32})"), {"object \"A\": layer 32 is out of range"}},
        {"BadTransform",
         Scene(R"({"name": "A", "transform": {"position": [0, "1", 0]}})"),
         {"object \"A\": transform: position: expected [x, y, z]"}},
        {"BadActive", Scene(R"({"name": "A", "active": "no"})"), {"object \"A\": active: expected bool"}},
        {"DisablingAComponentThatCannotBe",
         Scene(R"({"name": "A", "components": [{"type": "TStacker", "enabled": 0}]})"),
         {"component TStacker: enabled: expected bool"}},
        {"MissingTemplateInstance",
         Scene(R"({"template": "Nope", "name": "A"})"),
         {"template \"Nope\"", "assets/templates/Nope.json: cannot be read"}},
        {"BrokenTemplate",
         Scene(R"({"template": "BrokenItem"})"),
         {"template \"BrokenItem\"",
          "assets/templates/BrokenItem.json: object \"Item/Mesh\": component TValues: field \"_float\": expected "
          "float, got string"}},
        {"TemplateContainingItself",
         Scene(R"({"template": "Loop"})"),
         {"template \"Loop\" contains an instance of itself"}},
        {"OverrideOfMissingChild",
         Scene(R"({"template": "Item", "name": "A", "overrides": {"Mesh/Nope": {"TValues": {"_int": 1}}}})"),
         {"object \"A\": override \"Mesh/Nope\": no such object in template \"Item\""}},
        {"OverrideOfMissingComponent",
         Scene(R"({"template": "Item", "name": "A", "overrides": {"Mesh": {"TStacker": {"_capacity": 1}}}})"),
         {"override \"Mesh\": no component TStacker on it"}},
        {"OverrideWithWrongType",
         Scene(R"({"template": "Item", "name": "A", "overrides": {"": {"TStacker": {"_capacity": [1]}}}})"),
         {"object \"A\": override \"\": component TStacker: field \"_capacity\": expected int, got array"}},
        {"OverrideWithDanglingPath",
         Scene(R"({"template": "Item", "name": "A", "overrides": {"": {"TStacker": {"_point": "Nope"}}}})"),
         {"override \"\": component TStacker: field \"_point\": no object at path \"Nope\""}},
        {"ErrorInsideChildOfInstance",
         Scene(R"({"template": "Item", "name": "A", "children": [{"name": "Extra",
             "components": [{"type": "TValues", "fields": {"_bool": 1}}]}]})"),
         {"object \"A/Extra\": component TValues: field \"_bool\": expected bool, got number 1"}},
    };
    // List positions in messages count from zero: for [1, true] the bad element is "_ints[1]", and
    // "Prise" in the second entry is "_entries[1].Prise". Rows with such positions put a good
    // element first, which shows that the index is really worked out. Override keys are paths
    // below the instance, with "" for its root.
    return cases;
}

// Joins the temporary assets folder with a table row as the parameter. Each row gets a fixture of
// its own, so SetUp writes the files again and no row sees what another one loaded.
class BrokenScene : public AssetsFixture, public ::testing::WithParamInterface<BrokenCase> {
protected:
    // Good and broken files are written side by side for each row. A broken one matters just to
    // the rows whose scene names it, since files are read when something refers to them.
    void SetUp() override {
        AssetsFixture::SetUp();
        // The layer names that the UnknownLayer row expects to see listed in its message.
        Write("settings.json", R"({"physics": {"layers": ["Default", "Ground", "Player"]}})");
        // A good template, so the override rows fail because of the override alone. Its root has
        // the TStacker and Mesh has the TValues: an override of TStacker on "Mesh" finds the
        // object but not the component, "Mesh/Nope" does not even find the object, and "" with a
        // list for "_capacity" gets as far as the value.
        Write("templates/Item.json", R"({"name": "Item", "components": [{"type": "TStacker"}],
            "children": [{"name": "Mesh", "components": [{"type": "TValues"}]}, {"name": "Point"}]})");
        // The message for this file gives the path "Item/Mesh", which starts at the template's own
        // root and not at an object of the scene.
        Write("templates/BrokenItem.json", R"({"name": "Item",
            "children": [{"name": "Mesh", "components": [{"type": "TValues", "fields": {"_float": "x"}}]}]})");
        // The target "" is the Dialog root, which does have a TPanel. Object and component are
        // found, so the missing method "Shut" is the one thing left to report.
        Write("templates/BrokenDialog.json", R"({"name": "Dialog", "components": [{"type": "TPanel"}],
            "children": [{"name": "Ok", "components": [{"type": "Button", "fields": {"onClick": [
                {"target": "", "component": "TPanel", "method": "Shut"}]}}]}]})");
        // The child is an instance of the template that contains it. Without a check for this,
        // building it would never come to an end.
        Write("templates/Loop.json", R"({"name": "Loop", "children": [{"template": "Loop"}]})");
        // Good in itself and of a registered type; it fails only where a field asks for a
        // TCatalogue.
        Write("data/Other.json", R"({"type": "TOtherAsset", "fields": {"_value": 1}})");
        // The scene of the row does have an object named "A". The load must fail all the same,
        // because an asset is shared by the whole run and may not point into a scene, and the
        // message must say so rather than report a missing path.
        Write("data/Bad.json", R"({"type": "TBadAsset", "fields": {"_node": "A"}})");
        // The first entry is good and the second has a string for its price, so the message has to
        // name "_maps[1].Price" along with the asset's file.
        Write("data/Broken.json", R"({"type": "TCatalogue", "fields": {"_maps": [{"Price": 1}, {"Price": "x"}]}})");
    }
};

// Each broken file fails with one message naming the file, the object and the field, and the
// scene it was loaded into keeps exactly what it had: no object, no Awake.
TEST_P(BrokenScene, FailsWithMessageAndLeavesNothing) {
    const BrokenCase& c = GetParam();
    // The scene is not empty before the load, so the test also catches a failed load that clears
    // or replaces what was there. The count is taken after this object is made and includes it.
    GameObject* before = Create("AlreadyThere");
    const size_t objects = scene()->objectCount();

    std::string error;
    // EXPECT lets the test go on after a wrong result, so one run reports the message, the scene
    // and the cache together.
    EXPECT_FALSE(LoadScene(c.text, error));
    for (const auto& fragment : c.fragments) {
        EXPECT_NE(error.find(fragment), std::string::npos) << "missing \"" << fragment << "\" in: " << error;
    }
    // The message must be a single line, including the rows where it carries text from the JSON
    // parser.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(scene()->objectCount(), objects);
    // ASSERT stops here on a wrong count, because the next line reads element 0. Comparing the
    // pointer shows that the root is the very object made above, not a new one of the same name.
    ASSERT_EQ(scene()->rootObjects().size(), 1u);
    EXPECT_EQ(scene()->rootObjects()[0], before);
    // SetUp emptied the log, so an entry here would come from a component that the failed load had
    // woken. The front entry is read only when the check fails, and then the list has one.
    EXPECT_TRUE(Events().empty()) << Events().front();
    // Work that the load had put off to a later frame would show up during these two.
    Frames(2);
    EXPECT_TRUE(Events().empty());
    // Nothing the failed load read stays cached.
    EXPECT_EQ(TCatalogue::live, 0);
}

// Makes one test for each row and names it after the row, as in
// Files/BrokenScene.FailsWithMessageAndLeavesNothing/ShortVector, so a single row can be run with
// a filter. ValuesIn copies the rows.
INSTANTIATE_TEST_SUITE_P(Files, BrokenScene, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// A separate fixture without the files of BrokenScene; tests write what they need.
class SceneFileErrors : public AssetsFixture {};

TEST_F(SceneFileErrors, MissingFileIsNamed) {
    std::string error;
    // The path is given relative to the assets root, while the message puts "assets/" before it
    // and does not show the temporary folder.
    EXPECT_FALSE(SceneFile::Load("scenes/Nowhere.json", *scene(), error));
    EXPECT_EQ(error, "assets/scenes/Nowhere.json: cannot be read");
}

// A load that fails after it has loaded a good data asset and template drops them again, so the
// next load reads the files afresh (and sees a fixed file).
TEST_F(SceneFileErrors, FailedLoadDropsWhatItLoaded) {
    Write("data/Catalogue.json", R"({"type": "TCatalogue", "fields": {"_maps": [{"Price": 1}]}})");
    Write("templates/Item.json", R"({"name": "Item", "components": [{"type": "TStacker"}]})");
    std::string error;
    // A is good and refers to both files, and B then breaks the load with an unknown component
    // type. The text of the message is not checked here, since the table has a row for it.
    EXPECT_FALSE(LoadScene(R"({"objects": [
        {"name": "A", "components": [{"type": "TRefs", "fields": {"_catalogue": "asset:Catalogue",
                                                                 "_prefab": "template:Item"}}]},
        {"name": "B", "components": [{"type": "TNope"}]}]})",
                           error));
    // The catalogue that A referred to must be destroyed along with the failed load, not just
    // taken out of the scene.
    EXPECT_EQ(TCatalogue::live, 0);

    // Replaces the file under the same name with another price. A copy left in the cache would
    // still say 1, so reading 7 below proves that the file was read again.
    Write("data/Catalogue.json", R"({"type": "TCatalogue", "fields": {"_maps": [{"Price": 7}]}})");
    auto* catalogue = Assets::Load<TCatalogue>("Catalogue");
    ASSERT_NE(catalogue, nullptr);
    // at() throws on an empty list, which GoogleTest reports as a failure, where [] would read
    // past the end.
    EXPECT_EQ(catalogue->_maps.at(0).Price, 7);
}

} // namespace
} // namespace meadow::test
