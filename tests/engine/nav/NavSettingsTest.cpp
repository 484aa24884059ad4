/*
 * Checks how nav settings are read from JSON, both as text and from a file. Layer names are
 * resolved against a PhysicsSettings, so each read needs the physics layers first. The tests cover
 * the defaults, the wording of errors, and the project's own settings file.
 */
#include "NavFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace meadow::test {
namespace {

TEST(NavSettingsParse, LayersByName) {
    NavSettings s;
    std::string error;
    ASSERT_TRUE(s.Parse(R"({"navigation": {"walkable": ["Ground"], "obstacles": ["Obstacle", "Default"]}})",
                        TestPhysicsLayers(), error))
        << error;
    EXPECT_TRUE(s.IsWalkable(GROUND));
    EXPECT_FALSE(s.IsWalkable(OBSTACLE));
    EXPECT_TRUE(s.IsObstacle(OBSTACLE));
    // Layer 0 is Default, listed second among the obstacles; Item is in neither list and so is
    // neither.
    EXPECT_TRUE(s.IsObstacle(0));
    EXPECT_FALSE(s.IsWalkable(ITEM) || s.IsObstacle(ITEM));

    // The same object is parsed again, so this also shows that a new read replaces the old lists
    // instead of adding to them.
    ASSERT_TRUE(s.Parse(R"({"physics": {}})", TestPhysicsLayers(), error));
    EXPECT_TRUE(s.IsWalkable(ITEM)) << "without the section every layer is walkable";
    EXPECT_FALSE(s.IsObstacle(OBSTACLE));
}

TEST(NavSettingsParse, ErrorsNameTheFileAndTheField) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    const Case cases[] = {
        {"[1, 2]", "settings: not a JSON object"},
        {R"({"navigation": []})", "navigation: expected an object"},
        {R"({"navigation": {"walkable": "Ground"}})", "navigation.walkable: expected a list of layer names"},
        {R"({"navigation": {"walkable": ["Ground", 3]}})", "navigation.walkable[1]: expected a layer name"},
        {R"({"navigation": {"walkable": ["Ground", "Lava"]}})", "navigation.walkable[1]: unknown layer \"Lava\""},
        {R"({"navigation": {"obstacles": ["Tables"]}})", "navigation.obstacles[0]: unknown layer \"Tables\""},
        {R"({"navigation": {"walkable": ["Ground"], "obstacles": ["Obstacle", "Ground"]}})",
         "navigation.obstacles[1]: \"Ground\" is also listed in navigation.walkable"},
        {R"({"navigation": {"walkables": ["Ground"]}})", "navigation.walkables: unknown field"},
    };
    const std::string path = ::testing::TempDir() + "nav_settings.json";
    for (const Case& c : cases) {
        {
            // The inner block closes the stream, so the text is on disk before LoadFile opens the
            // path.
            std::ofstream out(path);
            out << c.json;
        }
        // Starting from filled settings lets the last check of the loop tell an untouched object
        // from a cleared one.
        NavSettings s = TestNavLayers();
        std::string error;
        EXPECT_FALSE(s.LoadFile(path, TestPhysicsLayers(), error)) << c.json;
        // A find limited to position 0 means the message must begin with the path. The indexes in
        // the fragments count from zero, so the second entry is [1].
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.json << " -> " << error;
        EXPECT_TRUE(s.IsObstacle(OBSTACLE) && s.IsWalkable(GROUND)) << "a failed read changes nothing";
    }
    // With the file gone, the same path serves as the unreadable case.
    std::remove(path.c_str());
    NavSettings s;
    std::string error;
    EXPECT_FALSE(s.LoadFile(path, TestPhysicsLayers(), error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

TEST(NavSettingsParse, ProjectSettingsFileLoads) {
    PhysicsSettings physics;
    std::string error;
    const std::string path = std::string(MEADOW_ASSETS_DIR) + "/settings.json";
    // Physics is loaded from the same file first, because its layer names give the nav lists their
    // meaning.
    ASSERT_TRUE(physics.LoadFile(path, error)) << error;
    NavSettings s;
    ASSERT_TRUE(s.LoadFile(path, physics, error)) << error;
    // Layers are looked up by name here, since the project's numbering need not match the test
    // constants.
    EXPECT_TRUE(s.IsWalkable(physics.NameToLayer("Ground")));
    EXPECT_TRUE(s.IsObstacle(physics.NameToLayer("Obstacle")));
    EXPECT_FALSE(s.IsWalkable(physics.NameToLayer("Item")) || s.IsObstacle(physics.NameToLayer("Item")));
}

} // namespace
} // namespace meadow::test
