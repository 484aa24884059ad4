#include "PhysicsFixture.h"

#include "engine/core/Fields.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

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
    const Case cases[] = {{2, 3, false}, {3, 2, false}, {4, 0, false}, {4, 4, false}, {0, 4, false},
                          {4, 2, true},  {2, 4, true},  {0, 0, true},  {1, 2, true},  {3, 3, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(s.LayersCollide(c.a, c.b), c.collide) << c.a << "-" << c.b;
    }
}

TEST(PhysicsSettingsParse, MissingSectionGivesDefaults) {
    PhysicsSettings s;
    s.layers = {"Old", "Stuff"};
    std::string error;
    ASSERT_TRUE(s.Parse(R"({"scenes": []})", error));
    EXPECT_EQ(s.layers, std::vector<std::string>{"Default"});
    EXPECT_TRUE(s.LayersCollide(0, 31));
}

TEST(PhysicsSettingsParse, MalformedSectionsFailWithThePlace) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    const Case cases[] = {
        {"not json", "not a JSON object"},
        {R"({"physics": []})", "physics: expected an object"},
        {R"({"physics": {"layers": []}})", "physics.layers"},
        {R"({"physics": {"layers": ["A", 3]}})", "physics.layers[1]"},
        {R"({"physics": {"layers": ["A", "A"]}})", "named twice"},
        {R"({"physics": {"layers": ["A"], "ignore": [["A", "B"]]}})", "physics.ignore[0]: unknown layer \"B\""},
        {R"({"physics": {"layers": ["A"], "ignore": [["A"]]}})", "physics.ignore[0]"},
        {R"({"physics": {"layers": ["A"], "collide": "A"}})", "physics.collide"},
        {R"({"physics": {"gravity": [0, 1]}})", "physics.gravity"},
    };
    for (const Case& c : cases) {
        PhysicsSettings s;
        s.layers = {"Kept"};
        std::string error;
        EXPECT_FALSE(s.Parse(c.json, error)) << c.json;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.json << " -> " << error;
        EXPECT_EQ(s.layers, std::vector<std::string>{"Kept"}) << "a failed parse changes nothing";
    }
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
    const char* target = nullptr;
    Vector3 vector{0.f};
    void Field(const char* name, const FieldRef& field) override {
        names.push_back(name);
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
    ASSERT_EQ(log.size(), 2u);
    log.clear();
    runtime.reset(); // the scene unloads first: both sides are being destroyed, so neither is called
    EXPECT_TRUE(log.empty());
    runtime = std::make_unique<Runtime>();
}

} // namespace
} // namespace meadow::test
