#include "engine/assets/Assets.h"
#include "engine/assets/SceneFile.h"
#include "engine/core/Log.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ViewProjection.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Text.h"
#include "game/construction/Builder.h"
#include "game/construction/BuilderTrigger.h"
#include "game/construction/TownHall.h"
#include "game/core/SaveManager.h"
#include "game/core/Startup.h"
#include "game/fields/Field.h"
#include "game/player/PlayerController.h"
#include "game/production/Assembler.h"
#include "game/production/ChickenAssembler.h"
#include "game/production/ChickenBarn.h"
#include "game/production/CowsBarn.h"
#include "game/resources/ResourceCollector.h"
#include "game/resources/Stacker.h"
#include "game/tutorial/Tutor.h"
#include "game/tutorial/TutorStep.h"
#include "support/FarmScene.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace meadow::test {
namespace {

// The project's Farm scene, started with the given tutorial step and constructions saved as built.
class FarmMapTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Prefs::OpenInMemory();
        Prefs::DeleteAll();
        Assets::Clear();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        Assets::Clear();
    }

    Startup* Load(int step = -1, const std::vector<BuilderType>& built = {}) {
        if (step >= 0) {
            Prefs::SetInt("Tutor", step);
        }
        if (!built.empty()) {
            test::SaveBought(built);
        }
        runtime->NewActiveScene("Farm", 1);
        std::string error;
        if (!SceneFile::Load("scenes/Farm.json", *scene(), error)) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        Frames(1);
        Startup* startup = FindObjectOfType<Startup>();
        if (!startup) {
            ADD_FAILURE() << "the Farm scene has no Startup";
            return nullptr;
        }
        for (Builder* zone : startup->builders()) {
            zones[zone->GetBuilderType()] = zone;
        }
        return startup;
    }

    std::set<BuilderType> Offered() const {
        std::set<BuilderType> out;
        for (const auto& [type, zone] : zones) {
            if (zone->gameObject()->activeInHierarchy()) {
                out.insert(type);
            }
        }
        return out;
    }

    std::map<BuilderType, Builder*> zones;
};

std::vector<BuilderType> AllTypes() {
    std::vector<BuilderType> all;
    for (int i = 0; i < BUILDER_TYPE_COUNT; ++i) {
        all.push_back(static_cast<BuilderType>(i));
    }
    return all;
}

std::string PathOf(const Transform* t) {
    std::string path;
    for (; t; t = t->parent()) {
        path = "/" + t->gameObject()->name() + path;
    }
    return path;
}

// The flat top of a box, cylinder or plane that stands upright near the ground: the layers the
// camera looks down on (ground, decals, pads, floors, soil).
struct GroundLayer {
    const MeshRenderer* renderer;
    float top;
    Bounds bounds;
    Matrix4 toLocal;

    // The world point (at any height) lies over the layer's top face.
    bool Covers(float x, float z) const {
        const Vector3 p = Vector3(toLocal * Vector4(x, top, z, 1.f));
        if (renderer->meshName() == "Cylinder") {
            return p.x * p.x + p.z * p.z <= 0.25f;
        }
        const float half = renderer->meshName() == "Plane" ? 5.f : 0.5f;
        return std::abs(p.x) <= half && std::abs(p.z) <= half;
    }
};

std::vector<GroundLayer> GroundLayers(const std::vector<MeshRenderer*>& renderers) {
    std::vector<GroundLayer> layers;
    for (const MeshRenderer* r : renderers) {
        const std::string& mesh = r->meshName();
        if ((mesh != "Box" && mesh != "Cylinder" && mesh != "Plane") || r->transform()->up().y < 0.9999f) {
            continue;
        }
        const Bounds b = r->worldBounds();
        if (b.max().y > 0.3f || b.max().y < -1.f) {
            continue;
        }
        layers.push_back({r, b.max().y, b, glm::inverse(r->transform()->localToWorldMatrix())});
    }
    return layers;
}

// Two layers whose tops overlap, on a 2 cm grid.
bool Overlap(const GroundLayer& a, const GroundLayer& b) {
    const Vector3 lo = glm::max(a.bounds.min(), b.bounds.min());
    const Vector3 hi = glm::min(a.bounds.max(), b.bounds.max());
    for (float x = lo.x; x <= hi.x; x += 0.02f) {
        for (float z = lo.z; z <= hi.z; z += 0.02f) {
            if (a.Covers(x, z) && b.Covers(x, z)) {
                return true;
            }
        }
    }
    return false;
}

// The smallest height between two ground layers that keeps them DEPTH_STEPS steps of the
// window's 24-bit depth buffer apart wherever the camera, as it stands, sees the ground: along
// the top edge of a portrait and of a landscape screen, where the ground is farthest. Two layers
// closer than that fight over the pixels in stripes that move with the camera.
float SafeLayerGap(const Camera& camera) {
    constexpr float DEPTH_STEPS = 16.f;
    const float n = camera.nearClipPlane();
    const float f = camera.farClipPlane();
    float gap = 0.f;
    for (const Vector2 size : {Vector2(540.f, 960.f), Vector2(960.f, 540.f)}) {
        const ViewProjection view(camera.transform()->position(), camera.transform()->rotation(), camera.fieldOfView(),
                                  n, f, size.x, size.y);
        for (const float x : {0.f, size.x * 0.5f, size.x}) {
            const Ray ray = view.ScreenPointToRay({x, size.y, 0.f});
            EXPECT_LT(ray.direction.y, 0.f) << "the top of the screen shows the sky";
            const float along = glm::dot(ray.direction, view.forward());
            const float depth =
                glm::dot(ray.origin - view.position(), view.forward()) + ray.origin.y / -ray.direction.y * along;
            const float step = (f - n) * depth * depth / (f * n) / 16777216.f;
            // Along one view ray, layers h apart lie h * along / -direction.y apart in depth.
            gap = std::max(gap, DEPTH_STEPS * step * -ray.direction.y / along);
        }
    }
    return gap;
}

// Pairs of ground layers that overlap closer than the gap; two pieces of one colour and
// material look the same whichever wins.
std::vector<std::string> LayersTooClose(const std::vector<GroundLayer>& layers, float gap) {
    std::vector<std::string> found;
    for (size_t i = 0; i < layers.size(); ++i) {
        for (size_t j = i + 1; j < layers.size(); ++j) {
            const GroundLayer& a = layers[i];
            const GroundLayer& b = layers[j];
            if (std::abs(a.top - b.top) >= gap ||
                (a.renderer->color() == b.renderer->color() &&
                 a.renderer->sharedMaterial() == b.renderer->sharedMaterial()) ||
                !Overlap(a, b)) {
                continue;
            }
            found.push_back(PathOf(a.renderer->transform()) + " (top " + std::to_string(a.top) + ") and " +
                            PathOf(b.renderer->transform()) + " (top " + std::to_string(b.top) + ")");
        }
    }
    return found;
}

TEST_F(FarmMapTest, EveryConstructionHasOneZoneWithAPadAndABuilding) {
    Startup* startup = Load();
    ASSERT_NE(startup, nullptr);
    ASSERT_EQ(startup->builders().size(), static_cast<size_t>(BUILDER_TYPE_COUNT));
    ASSERT_EQ(zones.size(), static_cast<size_t>(BUILDER_TYPE_COUNT));
    std::set<GameObject*> buildings;
    for (const auto& [type, zone] : zones) {
        SCOPED_TRACE(BuilderTypeName(type));
        ASSERT_NE(zone->GetBuilding(), nullptr);
        buildings.insert(zone->GetBuilding());
        EXPECT_NE(zone->GetComponentInChildren<BuilderTrigger>(true), nullptr);
        ASSERT_NE(zone->moneyCostText(), nullptr);
        EXPECT_EQ(zone->moneyCostText()->text(), std::to_string(zone->startCost()));
        EXPECT_GT(zone->startCost(), 0);
        EXPECT_FALSE(zone->GetBuilding()->activeSelf()) << "hidden until bought";
        // Each pad names what it unlocks.
        ASSERT_NE(zone->titleText(), nullptr);
        EXPECT_EQ(zone->titleText()->text(), BuilderTitle(type));
        EXPECT_FALSE(zone->titleText()->text().empty());
    }
    EXPECT_EQ(buildings.size(), zones.size());
    // Both town halls lead to the upgrade panel.
    EXPECT_NE(zones[BuilderType::TownHall]->GetBuilding()->GetComponent<TownHall>(), nullptr);
    EXPECT_NE(zones[BuilderType::TownHall_2]->GetBuilding()->GetComponent<TownHall>(), nullptr);
    // The field's own object stays awake for its cutting routine; what is sold is its bed.
    Field* field = FindObjectOfType<Field>();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(zones[BuilderType::Field]->GetBuilding()->transform()->IsChildOf(field->transform()));
}

TEST_F(FarmMapTest, ANewGameOffersTheFieldForTheStartingMoney) {
    Load();
    EXPECT_EQ(Offered(), std::set<BuilderType>{BuilderType::Field});
    EXPECT_LE(zones[BuilderType::Field]->startCost(), SaveManager::GetSaveData().Money);
    EXPECT_EQ(SaveManager::GetSaveData().Money, 50);
}

// Walking the tutorial with nothing but its rewards, every purchase it asks for is affordable.
TEST_F(FarmMapTest, TutorialRewardsPayForEveryTutorialPurchase) {
    Startup* startup = Load();
    ASSERT_NE(startup, nullptr);
    ASSERT_NE(startup->tutor(), nullptr);
    const auto& tasks = startup->tutor()->tasks();
    ASSERT_EQ(tasks.size(), static_cast<size_t>(TUTOR_STEP_COUNT));
    int money = SaveManager::GetSaveData().Money;
    int purchases = 0;
    for (int step = 0; step < TUTOR_STEP_COUNT; ++step) {
        for (const auto& [type, zone] : zones) {
            if (Builder::TutorEventFor(type) == step) {
                money -= zone->startCost();
                ++purchases;
                EXPECT_GE(money, 0) << "short of " << BuilderTypeName(type) << " at step " << step;
            }
        }
        money += tasks[static_cast<size_t>(step)].Money;
    }
    EXPECT_EQ(purchases, 12);
}

TEST_F(FarmMapTest, StallsAreTheBuildingsOfTheirZonesAndShareTheirBarnsStack) {
    Load(TUTOR_STEP_COUNT, AllTypes());
    auto* cows = FindObjectOfType<CowsBarn>();
    auto* chickens = FindObjectOfType<ChickenBarn>();
    ASSERT_NE(cows, nullptr);
    ASSERT_NE(chickens, nullptr);
    const std::vector<std::pair<AbstractBarn*, std::vector<BuilderType>>> barns = {
        {cows, {BuilderType::BarnCow_1, BuilderType::BarnCow_2, BuilderType::BarnCow_3}},
        {chickens, {BuilderType::BarnChicken_1, BuilderType::BarnChicken_2, BuilderType::BarnChicken_3}},
    };
    for (const auto& [barn, types] : barns) {
        ASSERT_EQ(barn->assemblersQueue().size(), 3u);
        ASSERT_EQ(barn->buildersQueue().size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            Builder* zone = zones[types[i]];
            EXPECT_EQ(barn->buildersQueue()[i], zone->gameObject());
            EXPECT_EQ(barn->assemblersQueue()[i], zone->GetBuilding());
            EXPECT_TRUE(zone->GetBuilding()->activeInHierarchy());
        }
    }
    Stacker* milk = nullptr;
    for (GameObject* stall : cows->assemblersQueue()) {
        auto* assembler = stall->GetComponent<Assembler>();
        ASSERT_NE(assembler, nullptr);
        ASSERT_NE(assembler->resourcesToAssemble(), nullptr);
        EXPECT_TRUE(assembler->resourcesToAssemble()->transform()->IsChildOf(stall->transform()));
        milk = milk ? milk : assembler->stacker();
        EXPECT_EQ(assembler->stacker(), milk);
    }
    ASSERT_NE(milk, nullptr);
    EXPECT_EQ(milk->resourceType(), ResourceType::Milk);
    int hens = 0;
    for (GameObject* yard : chickens->assemblersQueue()) {
        for (ChickenAssembler* hen : yard->GetComponentsInChildren<ChickenAssembler>(true)) {
            ++hens;
            EXPECT_EQ(hen->chickenBarn(), chickens);
            EXPECT_EQ(hen->stacker(), chickens->stacker());
            ASSERT_NE(hen->resourcesToAssemble(), nullptr);
            EXPECT_TRUE(hen->resourcesToAssemble()->transform()->IsChildOf(yard->transform()));
        }
    }
    EXPECT_GE(hens, 3);
    ASSERT_NE(chickens->stacker(), nullptr);
    EXPECT_EQ(chickens->stacker()->resourceType(), ResourceType::Eggs);
    EXPECT_GE(chickens->eggsPath()->childCount(), 1);
}

// Bushes, flowers and rocks stand clear of every stall's floor, trough and fences.
TEST_F(FarmMapTest, SceneryStaysOutOfTheStalls) {
    Load(TUTOR_STEP_COUNT, AllTypes());
    Frames(60); // the built stalls grow to their full size
    std::vector<std::pair<std::string, Bounds>> stalls;
    for (AbstractBarn* barn :
         std::vector<AbstractBarn*>{FindObjectOfType<CowsBarn>(), FindObjectOfType<ChickenBarn>()}) {
        ASSERT_NE(barn, nullptr);
        for (GameObject* stall : barn->assemblersQueue()) {
            // The stall's own pieces; stacks and animals hang deeper and may stand at its edge.
            Vector3 lo(1e9f), hi(-1e9f);
            for (int i = 0; i < stall->transform()->childCount(); ++i) {
                if (auto* piece = stall->transform()->GetChild(i)->gameObject()->GetComponent<MeshRenderer>()) {
                    lo = glm::min(lo, piece->worldBounds().min());
                    hi = glm::max(hi, piece->worldBounds().max());
                }
            }
            ASSERT_LT(lo.x, hi.x) << stall->name() << " has pieces";
            stalls.emplace_back(barn->gameObject()->name() + "/" + stall->name(), Bounds::FromMinMax(lo, hi));
        }
    }
    int scenery = 0;
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>(true)) {
        Transform* root = r->transform();
        while (root->parent()) {
            root = root->parent();
        }
        if (root->gameObject()->name() != "Scenery") {
            continue;
        }
        ++scenery;
        const Bounds b = r->worldBounds();
        if (b.max().y < 0.03f) {
            continue; // a ground decal, hidden under a stall's floor where they meet
        }
        for (const auto& [name, stall] : stalls) {
            const bool overlaps = b.min().x < stall.max().x && b.max().x > stall.min().x && b.min().z < stall.max().z &&
                                  b.max().z > stall.min().z;
            EXPECT_FALSE(overlaps) << r->transform()->parent()->gameObject()->name() << "/" << r->gameObject()->name()
                                   << " lies inside " << name;
        }
    }
    EXPECT_GT(scenery, 100);
}

// The ground, its decals, the pads, floors and soil that can be seen together keep a safe depth gap
// wherever they overlap: with every zone's pad offered, and with everything bought.
void ExpectLayersApart(const std::vector<MeshRenderer*>& renderers) {
    ASSERT_NE(Camera::main(), nullptr);
    const float gap = SafeLayerGap(*Camera::main());
    EXPECT_GT(gap, 0.f);
    EXPECT_LT(gap, 0.004f) << "the camera's depth range leaves decals no room";
    const std::vector<GroundLayer> layers = GroundLayers(renderers);
    EXPECT_GT(layers.size(), 100u);
    for (const std::string& pair : LayersTooClose(layers, gap)) {
        ADD_FAILURE() << pair << " are closer than " << gap << " m";
    }
}

TEST_F(FarmMapTest, GroundLayersWithEveryPadOfferedKeepADepthGap) {
    Load();
    Frames(60); // the barriers grow to their full size
    std::vector<MeshRenderer*> shown;
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>(true)) {
        bool pad = false;
        for (const auto& [type, zone] : zones) {
            pad = pad || (r->transform()->IsChildOf(zone->transform()) &&
                          !r->transform()->IsChildOf(zone->GetBuilding()->transform()));
        }
        if (pad || r->gameObject()->activeInHierarchy()) {
            shown.push_back(r);
        }
    }
    ExpectLayersApart(shown);
}

TEST_F(FarmMapTest, GroundLayersWithEverythingBoughtKeepADepthGap) {
    Load(TUTOR_STEP_COUNT, AllTypes());
    Frames(60); // the buildings grow to their full size
    ExpectLayersApart(FindObjectsOfType<MeshRenderer>());
}

// How far from its axis a tree stands solid for a farmer walking into it: its trunk, and whatever
// foliage hangs lower than his hips (a pine's skirt; a round crown he walks under).
float SolidReach(const GameObject& tree) {
    constexpr float HIPS = 0.9f;
    const Vector3 axis = tree.transform()->position();
    float reach = 0.f;
    for (const MeshRenderer* part : tree.GetComponentsInChildren<MeshRenderer>()) {
        const Bounds b = part->worldBounds();
        if (b.min().y >= HIPS) {
            continue;
        }
        float radius = std::max(b.extents.x, b.extents.z);
        if (part->meshName() == "Sphere" && b.center.y > HIPS) {
            const float below = (b.center.y - HIPS) / b.extents.y;
            radius *= std::sqrt(1.f - below * below);
        }
        reach = std::max(reach, glm::length(Vector2(b.center.x - axis.x, b.center.z - axis.z)) + radius);
    }
    return reach;
}

// Every tree of both islands stops the farmer at its trunk and at a pine's low branches: walked
// into from the island's side, his body keeps out of them.
TEST_F(FarmMapTest, TheFarmerCannotWalkIntoATree) {
    Load(TUTOR_STEP_COUNT, AllTypes());
    auto* player = FindObjectOfType<PlayerController>();
    ASSERT_NE(player, nullptr);
    auto* body = player->GetComponent<RigidBody>();
    auto* capsule = player->GetComponent<CapsuleCollider>();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(capsule, nullptr);
    std::vector<GameObject*> trees;
    std::vector<Transform*> open;
    for (GameObject* root : scene()->rootObjects()) {
        open.push_back(root->transform());
    }
    while (!open.empty()) {
        Transform* node = open.back();
        open.pop_back();
        for (int i = 0; i < node->childCount(); ++i) {
            if (node->gameObject()->name() == "Trees") {
                trees.push_back(node->GetChild(i)->gameObject());
            } else {
                open.push_back(node->GetChild(i));
            }
        }
    }
    EXPECT_EQ(trees.size(), 35u) << "19 on the first island, 13 on the second, 3 by the corn";
    for (GameObject* tree : trees) {
        SCOPED_TRACE(PathOf(tree->transform()));
        const Vector3 axis = tree->transform()->position();
        const float reach = SolidReach(*tree);
        EXPECT_GT(reach, 0.1f);
        // Walked into from the middle of its island, where the node above "Trees" stands; trees line the shores.
        const Vector3 island = tree->transform()->parent()->parent()->position();
        const Vector3 out = Normalized(Vector3(axis.x - island.x, 0.f, axis.z - island.z));
        player->transform()->SetPosition(axis - out * (reach + 1.5f));
        body->SetVelocity(Vec3::zero);
        input().SetStick({out.x, out.z});
        float closest = 1e9f;
        for (int frame = 0; frame < 45; ++frame) {
            Frames(1);
            const Vector3 p = player->transform()->position();
            closest = std::min(closest, glm::length(Vector2(p.x - axis.x, p.z - axis.z)));
        }
        input().SetStick({0.f, 0.f});
        Frames(2);
        EXPECT_GE(closest, reach + capsule->radius() - 0.03f) << "reach " << reach;
    }
}

// Nothing of the scenery taller than a ground decal stands inside a building: every bought zone's
// building with what it holds (stalls, stacks, pallets, huts, halls), the restaurant and the shop;
// trees of the second island included.
TEST_F(FarmMapTest, SceneryStaysOutOfEveryBuilding) {
    Startup* startup = Load(TUTOR_STEP_COUNT, AllTypes());
    ASSERT_NE(startup, nullptr);
    Frames(60); // the buildings grow to their full size
    std::vector<Transform*> buildings;
    for (Builder* zone : startup->builders()) {
        buildings.push_back(zone->GetBuilding()->transform());
    }
    std::vector<Transform*> decor;
    for (GameObject* root : scene()->rootObjects()) {
        if (root->name() == "Scenery") {
            decor.push_back(root->transform());
        } else if (root->name() == "MilkshakeRestaurant") {
            buildings.push_back(root->transform());
        }
        if (Transform* shop = root->transform()->Find("Shop")) {
            buildings.push_back(shop);
        }
        if (Transform* trees = root->transform()->Find("SecondIsland/Trees")) {
            decor.push_back(trees);
        }
    }
    ASSERT_EQ(decor.size(), 2u);
    std::vector<const MeshRenderer*> scenery;
    for (Transform* t : decor) {
        for (const MeshRenderer* r : t->gameObject()->GetComponentsInChildren<MeshRenderer>()) {
            if (r->worldBounds().max().y >= 0.03f) {
                scenery.push_back(r);
            }
        }
    }
    ASSERT_EQ(buildings.size(), static_cast<size_t>(BUILDER_TYPE_COUNT) + 2);
    EXPECT_GT(scenery.size(), 150u);
    for (Transform* building : buildings) {
        for (const MeshRenderer* piece : building->gameObject()->GetComponentsInChildren<MeshRenderer>()) {
            const Bounds a = piece->worldBounds();
            for (const MeshRenderer* r : scenery) {
                const Bounds b = r->worldBounds();
                if (b.min().x < a.max().x && b.max().x > a.min().x && b.min().y < a.max().y && b.max().y > a.min().y &&
                    b.min().z < a.max().z && b.max().z > a.min().z) {
                    ADD_FAILURE() << PathOf(r->transform()) << " stands inside " << PathOf(piece->transform());
                }
            }
        }
    }
}

TEST_F(FarmMapTest, RestartAfterTheTutorialRebuildsEverythingAndOffersNothing) {
    Load(TUTOR_STEP_COUNT, AllTypes());
    EXPECT_TRUE(Offered().empty());
    for (const auto& [type, zone] : zones) {
        EXPECT_TRUE(zone->IsBuild()) << BuilderTypeName(type);
        EXPECT_TRUE(zone->GetBuilding()->activeInHierarchy()) << BuilderTypeName(type);
    }
}

TEST_F(FarmMapTest, FirstStallBoughtInTheCowStepOffersTheNextStallAndEveryOtherZone) {
    Load(2, {BuilderType::Field});
    EXPECT_EQ(Offered(), std::set<BuilderType>{BuilderType::BarnCow_1});
    EXPECT_TRUE(zones[BuilderType::Field]->GetBuilding()->activeInHierarchy());
    zones[BuilderType::BarnCow_1]->Build();
    std::set<BuilderType> expected;
    for (BuilderType t : AllTypes()) {
        if (t != BuilderType::Field && t != BuilderType::BarnCow_1 && t != BuilderType::BarnCow_3 &&
            t != BuilderType::BarnChicken_2 && t != BuilderType::BarnChicken_3) {
            expected.insert(t);
        }
    }
    EXPECT_EQ(Offered(), expected);
}

TEST_F(FarmMapTest, ACowStallOfTheSceneMakesMilk) {
    Load(TUTOR_STEP_COUNT, {BuilderType::Field, BuilderType::BarnCow_1});
    auto* cows = FindObjectOfType<CowsBarn>();
    auto* stall = cows->assemblersQueue()[0]->GetComponent<Assembler>();
    for (int i = 0; i < 6; ++i) {
        stall->resourcesToAssemble()->AddResource(nullptr);
    }
    Seconds(3.5f);
    EXPECT_EQ(stall->stacker()->currentResourceAmount(), 2);
}

TEST_F(FarmMapTest, EggsOfTheSceneRollDownTheGutterIntoTheStack) {
    Load(TUTOR_STEP_COUNT,
         {BuilderType::Field, BuilderType::BarnCow_1, BuilderType::Bridge, BuilderType::BarnChicken_1});
    auto* chickens = FindObjectOfType<ChickenBarn>();
    GameObject* yard = chickens->assemblersQueue()[0];
    auto hens = yard->GetComponentsInChildren<ChickenAssembler>();
    ASSERT_FALSE(hens.empty());
    // Four eggs from the first hen: the fourth to finish the path is the first one stacked.
    for (int i = 0; i < 12; ++i) {
        hens[0]->resourcesToAssemble()->AddResource(nullptr);
    }
    Seconds(20.f);
    EXPECT_EQ(chickens->eggsCollected(), 4);
    EXPECT_EQ(chickens->stacker()->currentResourceAmount(), 1);
}

TEST_F(FarmMapTest, TheBridgeOpensTheWayToTheSecondIsland) {
    const uint32_t ground = LayerMask::GetMask("Ground");
    const Vector3 overWater{0.f, 5.f, 33.f};
    Load(TUTOR_STEP_COUNT, {BuilderType::Field});
    Builder* bridge = zones[BuilderType::Bridge];
    ASSERT_NE(bridge->construction(), nullptr);
    EXPECT_TRUE(bridge->construction()->activeInHierarchy()) << "the shore is closed";
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(overWater, Vec3::down, 10.f, ground, hit));
    bridge->Build();
    Seconds(0.6f); // the scale-in
    EXPECT_FALSE(bridge->construction()->activeInHierarchy());
    EXPECT_TRUE(Physics::Raycast(overWater, Vec3::down, 10.f, ground, hit));
    // The chicken barn's zone stands on land beyond it.
    Builder* hens = zones[BuilderType::BarnChicken_1];
    EXPECT_TRUE(
        Physics::Raycast(hens->transform()->position() + Vector3{0.f, 5.f, 0.f}, Vec3::down, 10.f, ground, hit));
}

} // namespace
} // namespace meadow::test
