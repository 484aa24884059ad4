/*
 * Checks how a physics section in settings JSON becomes gravity, layer names and a layer collision
 * matrix, and how bad input is refused with a message that names the place. The parse tests work
 * on a bare PhysicsSettings, first from strings and then through LoadFile, which puts the file
 * path in front of the same messages. The fixture tests at the end need a running world. One lists
 * fields through a visitor, writes a size through its raw pointer and expects a later ray cast to
 * see it; the other destroys the runtime while a trigger pair is still active.
 */
#include "PhysicsFixture.h"

#include "engine/core/Fields.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace meadow::test {
namespace {

TEST(PhysicsSettingsParse, LayersIgnoreWildcardsAndCollideOverrides) {
    PhysicsSettings s;
    std::string error;
    ASSERT_TRUE(s.Parse(R"({"window": {}, "physics": {
        "gravity": [0, -20, 0],
        "layers": ["Default", "Ground", "Player", "Item", "Sensor"],
        "ignore": [["Player", "Item"], ["Sensor", "*"]],
        "collide": [["Sensor", "Player"]]}})",
                        error))
        << error;
    EXPECT_EQ(s.NameToLayer("Sensor"), 4);
    EXPECT_EQ(s.gravity, Vector3(0.f, -20.f, 0.f));
    struct Case {
        int a, b;
        bool collide;
    };
    // Indexes follow the list order: Default 0, Ground 1, Player 2, Item 3, Sensor 4. The wildcard
    // clears the whole of row 4, including 4-4, and "collide" then puts 4-2 back, so overrides
    // must be applied after the ignores. Pairs are tried in both orders because the matrix has to
    // stay symmetric.
    const Case cases[] = {{2, 3, false}, {3, 2, false}, {4, 0, false}, {4, 4, false}, {0, 4, false},
                          {4, 2, true},  {2, 4, true},  {0, 0, true},  {1, 2, true},  {3, 3, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(s.LayersCollide(c.a, c.b), c.collide) << c.a << "-" << c.b;
    }
}

TEST(PhysicsSettingsParse, MissingSectionGivesDefaults) {
    PhysicsSettings s;
    // Filled beforehand so that a successful parse must replace old names, not merely leave an
    // empty list alone.
    s.layers = {"Old", "Stuff"};
    std::string error;
    ASSERT_TRUE(s.Parse(R"({"scenes": []})", error));
    EXPECT_EQ(s.layers, std::vector<std::string>{"Default"});
    // With 32 layers, 31 is the last index. It has no name here, yet it still collides by default.
    EXPECT_TRUE(s.LayersCollide(0, 31));
}

// Builds a section with n distinct names, so that the count is tested and not the duplicate check.
// For n = 2 the list is "L0", "L1".
std::string ManyLayers(int n) {
    std::string list;
    for (int i = 0; i < n; ++i) {
        list += (i ? ", \"L" : "\"L") + std::to_string(i) + "\"";
    }
    return R"({"physics": {"layers": [)" + list + "]}}";
}

TEST(PhysicsSettingsParse, MalformedSectionsFailWithThePlace) {
    struct Case {
        std::string json;
        // Whether a missing section or a missing layer list is an error. The "scenes" text fails
        // below because this is true; the same text parses in the test above, which leaves the
        // argument out.
        bool required;
        const char* fragment;
    };
    const Case cases[] = {
        {"not json", false, "not a JSON object"},
        {R"({"scenes": []})", true, "physics: missing"},
        {R"({"physics": {"gravity": [0, -9.81, 0]}})", true, "physics.layers: missing"},
        {R"({"physics": []})", false, "physics: expected an object"},
        {R"({"physics": {"layers": []}})", false, "physics.layers"},
        {R"({"physics": {"layers": "Default"}})", false, "physics.layers: expected a list"},
        {ManyLayers(33), false, "physics.layers: expected a list of 1 to 32 names"},
        {R"({"physics": {"layers": ["A", 3]}})", false, "physics.layers[1]"},
        {R"({"physics": {"layers": ["A", "A"]}})", false, "physics.layers[1]: \"A\" named twice"},
        {R"({"physics": {"layers": ["A"], "ignore": [["A", "B"]]}})", false, "physics.ignore[0]: unknown layer \"B\""},
        {R"({"physics": {"layers": ["A"], "collide": [["A", "A"], ["Foo", "A"]]}})", false,
         "physics.collide[1]: unknown layer \"Foo\""},
        {R"({"physics": {"layers": ["A"], "ignore": [["A"]]}})", false, "physics.ignore[0]"},
        {R"({"physics": {"layers": ["A"], "ignore": [["A", 1]]}})", false,
         "physics.ignore[0]: expected [layer, layer]"},
        {R"({"physics": {"layers": ["A"], "collide": "A"}})", false, "physics.collide"},
        {R"({"physics": {"layers": ["A"], "colide": []}})", false, "physics.colide: unknown field"},
        {R"({"physics": {"gravity": [0, 1]}})", false, "physics.gravity"},
        {R"({"physics": {"gravity": [0, "down", 0]}})", false, "physics.gravity: expected [x, y, z]"},
    };
    for (const Case& c : cases) {
        PhysicsSettings s;
        // A marker value: it must survive the failure, so nothing may be stored before the whole
        // section has been checked.
        s.layers = {"Kept"};
        std::string error;
        EXPECT_FALSE(s.Parse(c.json, error, c.required)) << c.json;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.json << " -> " << error;
        EXPECT_EQ(s.layers, std::vector<std::string>{"Kept"}) << "a failed parse changes nothing";
    }
    PhysicsSettings s;
    std::string error;
    // 32 names is the largest accepted list, one below the failing case of 33. Gravity is absent
    // here although the section is required, so it stays optional.
    EXPECT_TRUE(s.Parse(ManyLayers(32), error, true)) << error;
}

TEST(PhysicsSettingsParse, AFileErrorNamesTheFile) {
    const std::string path = ::testing::TempDir() + "/settings.json";
    {
        // The inner scope closes the stream, which flushes the text to disk before LoadFile reads
        // it.
        std::ofstream out(path);
        out << R"({"physics": {"layers": ["Default"], "ignore": [["Default", "Foo"]]}})";
    }
    PhysicsSettings s;
    std::string error;
    EXPECT_FALSE(s.LoadFile(path, error));
    EXPECT_EQ(error, path + ": physics.ignore[0]: unknown layer \"Foo\"");
    // The same string is passed again, so a new failure has to replace the earlier message and not
    // append to it.
    EXPECT_FALSE(s.LoadFile(path + ".missing", error));
    EXPECT_EQ(error, path + ".missing: cannot be read");
    std::filesystem::remove(path);
}

TEST(PhysicsSettingsParse, ProjectSettingsFileLoads) {
    PhysicsSettings s;
    std::string error;
    ASSERT_TRUE(s.LoadFile(std::string(MEADOW_ASSETS_DIR) + "/settings.json", error)) << error;
    for (const char* name : {"Default", "Ground", "Outside", "Player", "PlayerSensor"}) {
        EXPECT_GE(s.NameToLayer(name), 0) << name;
    }
    int sensor = s.NameToLayer("PlayerSensor");
    EXPECT_TRUE(s.LayersCollide(sensor, s.NameToLayer("Player")));
    EXPECT_FALSE(s.LayersCollide(sensor, s.NameToLayer("Worker")));
    EXPECT_EQ(s.NameToLayer("Default"), 0);
}

// Writes fields by name, as the loader and the inspector do.
class FieldWriter : public FieldVisitor {
public:
    std::vector<std::string> names;
    // Null means that nothing is written and the visitor just collects names.
    const char* target = nullptr;
    Vector3 vector{0.f};
    void Field(const char* name, const FieldRef& field) override {
        names.push_back(name);
        // The kind is checked before the cast, because the pointer is untyped and a field of the
        // same name could hold another type.
        if (target && std::string(name) == target && field.type->kind == FieldKind::Vector3) {
            *static_cast<Vector3*>(field.ptr) = vector;
        }
    }
};

using Reflection = PhysicsFixture;

TEST_F(Reflection, FieldsAreListedAndDirectEditsReachTheWorld) {
    BoxCollider* box = Box("Box", {0.f, 1.f, 0.f}, Vector3(1.f));
    FieldWriter writer;
    writer.target = "size";
    writer.vector = {1.f, 6.f, 1.f};
    box->Fields(writer);
    EXPECT_EQ(writer.names, std::vector<std::string>({"enabled", "isTrigger", "center", "size"}));
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.f, 10.f, 0.f}, Vec3::down, 20.f, LayerMask::ALL, hit));
    // The box is centred at y = 1 and now 6 high, so its top is 1 + 3 = 4. With the old size of 1
    // the ray would stop at 1.5.
    EXPECT_NEAR(hit.point.y, 4.f, 1e-4f);

    FieldWriter names;
    RigidBody* rb = Character("Player", {5.f, 0.f, 0.f});
    rb->Fields(names);
    EXPECT_EQ(names.names, std::vector<std::string>({"mass", "isKinematic", "useGravity", "constraints"}));
    FieldWriter capsule;
    rb->GetComponent<CapsuleCollider>()->Fields(capsule);
    EXPECT_EQ(capsule.names, std::vector<std::string>({"enabled", "isTrigger", "center", "radius", "height"}));
}

TEST_F(Reflection, TearingDownTheRuntimeWithEverythingRegisteredIsClean) {
    Character("Player", {0.f, 0.f, 0.f}, true);
    Volume("Zone", {0.f, 1.f, 0.f});
    Frames(2);
    // One pair gives two entries, one from each side.
    ASSERT_EQ(log.size(), 2u);
    log.clear();
    runtime.reset(); // the scene unloads first: both sides are being destroyed, so neither is called
    EXPECT_TRUE(log.empty());
    runtime = std::make_unique<Runtime>();
}

} // namespace
} // namespace meadow::test
