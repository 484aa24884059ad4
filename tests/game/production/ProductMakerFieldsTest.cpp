// The flight and pace fields the blender and the bakery share: a value that would stall a machine
// fails the load of its file, naming the field, and leaves nothing in the scene.
#include "engine/assets/SceneFile.h"
#include "engine/core/Scene.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace meadow::test {
namespace {

struct FieldCase {
    const char* name;
    const char* type;
    const char* field;
    const char* value;
    const char* message;
};

class ProductMakerFieldsTest : public SceneFixture, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(ProductMakerFieldsTest, AStallingValueFailsTheLoadNamingTheField) {
    const FieldCase& c = GetParam();
    const std::string text = std::string(R"({"objects": [{"name": "Maker", "components": [{"type": ")") + c.type +
                             R"(", "fields": {")" + c.field + R"(": )" + c.value + "}}]}]}";
    std::string error;
    EXPECT_FALSE(SceneFile::LoadText(text, "maker.json", *scene(), error));
    EXPECT_NE(error.find(std::string("component ") + c.type + ": field \"" + c.field + "\": " + c.message),
              std::string::npos)
        << error;
    EXPECT_TRUE(scene()->rootObjects().empty());
}

// Milk that never lands holds its place in the blender for good; a capacity below one takes nothing.
INSTANTIATE_TEST_SUITE_P(
    Values, ProductMakerFieldsTest,
    ::testing::Values(FieldCase{"BlenderFlightBackwards", "Blender", "_timeToFly", "-1", "value -1 is out of range"},
                      FieldCase{"BlenderNoCapacity", "Blender", "_capacity", "0", "value 0 is out of range 1..1000"},
                      FieldCase{"BlenderNoPause", "Blender", "_timeBetweenAssemble", "0", "value 0 is out of range"},
                      FieldCase{"BakeryFlightBackwards", "BakeryCake", "_timeToFly", "-1", "value -1 is out of range"}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace meadow::test
