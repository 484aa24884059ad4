/*
 * Checks the text that FieldInspector gives for a component's fields. A scene is loaded from text,
 * Describe turns each component into a flat list of lines with a name, kind, value and depth, and
 * Line picks one out for comparison. Plain values sit in TValues, references and a list of structs
 * in TRefs.
 */
#include "engine/assets/FieldInspector.h"
#include "AssetsFixture.h"
#include "TestTypes.h"

#include <gtest/gtest.h>

namespace meadow::test {
namespace {

class FieldInspectorTest : public AssetsFixture {};

// Returns the first line with this name at this depth, or null. Depth keeps a struct's field apart
// from a top-level field of the same name. The pointer leads into the vector, which must outlive
// it.
const FieldText* Line(const std::vector<FieldText>& lines, const std::string& name, int depth = 0) {
    for (const auto& l : lines) {
        if (l.name == name && l.depth == depth) {
            return &l;
        }
    }
    return nullptr;
}

TEST_F(FieldInspectorTest, ListsNameKindAndValueText) {
    Write("templates/Milk.json", R"({"name": "Milk"})");
    MustLoad(R"({"objects": [
        {"name": "Barn", "children": [{"name": "Stall_1", "components": [{"type": "TStacker"}]}]},
        {"name": "A", "components": [
            {"type": "TValues", "fields": {"_int": 4, "_float": 0.25, "_kind": "Milk", "_plain": 1,
                "_rotation": [0, 90, 0], "_v3": [1, 2, 3], "_bool": true, "_curve": [[0, 1, 0, 0]]}},
            {"type": "TRefs", "fields": {"_stacker": "Barn/Stall_1", "_node": "Barn", "_prefab": "template:Milk",
                "_entries": [{"Type": "Cake", "Price": 3}]}}]}]})");
    auto values = FieldInspector::Describe(*Find("A")->GetComponent<TValues>());
    struct Expect {
        const char* name;
        const char* kind;
        const char* value;
    };
    // "_plain" is an enum without names, so its number is shown, while "_kind" shows the name
    // Milk. "_ints" is not in the file and shows an empty list.
    for (const Expect& e :
         {Expect{"_int", "int", "4"}, Expect{"_float", "float", "0.25"}, Expect{"_kind", "TKind", "Milk"},
          Expect{"_plain", "enum", "1"}, Expect{"_rotation", "Quaternion", "(0, 90, 0)"},
          Expect{"_v3", "Vector3", "(1, 2, 3)"}, Expect{"_bool", "bool", "true"},
          Expect{"_curve", "AnimationCurve", "[(0, 1, 0, 0)]"}, Expect{"_ints", "list of int", "0 items"}}) {
        const FieldText* l = Line(values, e.name);
        ASSERT_NE(l, nullptr) << e.name;
        EXPECT_EQ(l->kind, e.kind) << e.name;
        EXPECT_EQ(l->value, e.value) << e.name;
    }

    auto refs = FieldInspector::Describe(*Find("A")->GetComponent<TRefs>());
    // A reference to a component prints the object's path and the type in brackets; one to an
    // object, as "_node" below, prints the path alone.
    EXPECT_EQ(Line(refs, "_stacker")->value, "Barn/Stall_1 (TStacker)");
    EXPECT_EQ(Line(refs, "_stacker")->kind, "TStacker");
    EXPECT_EQ(Line(refs, "_node")->value, "Barn");
    EXPECT_EQ(Line(refs, "_weak")->kind, "Ref<TStacker>");
    EXPECT_EQ(Line(refs, "_weak")->value, "null");
    EXPECT_EQ(Line(refs, "_prefab")->value, "template:Milk");
    EXPECT_EQ(Line(refs, "_entries")->value, "1 items");
    EXPECT_EQ(Line(refs, "_entries")->kind, "list of TEntry");
    // The list is at depth 0, its element "[0]" at depth 1 and the element's fields at depth 2.
    ASSERT_NE(Line(refs, "[0]", 1), nullptr);
    EXPECT_EQ(Line(refs, "Type", 2)->value, "Cake");
    EXPECT_EQ(Line(refs, "Price", 2)->value, "3");
}

} // namespace
} // namespace meadow::test
