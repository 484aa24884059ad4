/*
 * Checks the list of resource kinds and the factory that spawns items from it, first on lists
 * built in memory and then on files. The in-memory tests pin down the defaults, the lookup map
 * built on first use and the fallback for an unknown kind. The file tests share a fixture that
 * clears loaded assets around each test: one reads the project's own catalogue and spawns every
 * kind, the other writes a tilted template into a temporary folder and checks how Spawn places it.
 */
#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "game/resources/ResourceChunkFactory.h"
#include "game/resources/ResourcePrefabsContainer.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

namespace meadow {
namespace {

using ResourceMap = ResourcePrefabsContainer::ResourceMap;

TEST(ResourceCatalogue, EntryDefaultsAndLookups) {
    ResourceMap blank;
    EXPECT_EQ(blank.Size, 1);
    EXPECT_EQ(blank.Price, 0);
    EXPECT_FALSE(blank.Template.IsValid());

    ResourcePrefabsContainer catalogue;
    // Each entry gives type, size, template and price, in that order.
    catalogue._resources = {{ResourceType::Milk, 2, {}, 0}, {ResourceType::Cake, 2, {}, 20}};
    EXPECT_EQ(catalogue.GetResSizeByType(ResourceType::Milk), 2);
    EXPECT_EQ(catalogue.GetResPriceByType(ResourceType::Cake), 20);

    // The map is filled by the first lookup and never rebuilt.
    catalogue._resources[1].Price = 99;
    // Rye joins the list after the map was built, so the lookups below treat it as unknown.
    catalogue._resources.push_back({ResourceType::Rye, 1, {}, 3});
    EXPECT_EQ(catalogue.GetResPriceByType(ResourceType::Cake), 20);

    Log::SetEcho(false);
    // Emptied first, so the message found at the end comes from the Rye lookups.
    Log::Clear();
    EXPECT_EQ(catalogue.GetResSizeByType(ResourceType::Rye), 1);
    // The entry says 3, so 0 shows the fallback is used. The size alone could not tell, as the
    // entry and the fallback are both 1.
    EXPECT_EQ(catalogue.GetResPriceByType(ResourceType::Rye), 0);
    EXPECT_FALSE(catalogue.GetPrefabByType(ResourceType::Rye).IsValid());
    EXPECT_TRUE(Log::Contains("no entry for Rye"));
}

TEST(ResourceCatalogue, FirstEntryOfAKindWins) {
    ResourcePrefabsContainer catalogue;
    catalogue._resources = {{ResourceType::Eggs, 2, {}, 4}, {ResourceType::Eggs, 1, {}, 8}};
    // The second entry would give 8.
    EXPECT_EQ(catalogue.GetResPriceByType(ResourceType::Eggs), 4);
}

class CatalogueFileTest : public test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Assets::Clear();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        Assets::Clear();
        Assets::SetRoot("");
        // Stays empty unless the test called UseOwnRoot, so only a folder made here is deleted.
        if (!root.empty()) {
            std::filesystem::remove_all(root);
        }
    }
    // A small assets folder of this test's own.
    void UseOwnRoot() {
        // Named by process id, so parallel test processes do not share it.
        root = (std::filesystem::temp_directory_path() / ("meadow-catalogue-" + std::to_string(getpid()))).string();
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(std::filesystem::path(root) / "templates");
        // Call this before anything is loaded: SetUp has already cleared the assets, and nothing
        // is cleared here.
        Assets::SetRoot(root);
    }
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(std::filesystem::path(root) / relative) << text;
    }
    std::string root;
};

TEST_F(CatalogueFileTest, ProjectCatalogueListsEveryKindOnce) {
    std::string error;
    auto* catalogue = Assets::Load<ResourcePrefabsContainer>("ResourcePrefabs", &error);
    ASSERT_NE(catalogue, nullptr) << error;
    std::set<ResourceType> kinds;
    for (const ResourceMap& entry : catalogue->_resources) {
        SCOPED_TRACE(ResourceTypeName(entry.Type));
        // The insert reports false for a kind already seen, which catches duplicates.
        EXPECT_TRUE(kinds.insert(entry.Type).second);
        EXPECT_TRUE(entry.Size == 1 || entry.Size == 2);
        EXPECT_TRUE(entry.Template.IsValid());
        EXPECT_GE(entry.Price, 0);
    }
    // With no duplicates, a full count means no kind is missing.
    EXPECT_EQ(kinds.size(), size_t(RESOURCE_TYPE_COUNT));
    EXPECT_GT(catalogue->GetResPriceByType(ResourceType::MilkShake), 0);
    EXPECT_GT(catalogue->GetResPriceByType(ResourceType::Cake), 0);

    ResourceChunkFactory factory;
    factory.Init(catalogue);
    // Relies on the kinds being numbered from 0 without gaps. Spawning each one shows that its
    // template can really be instantiated.
    for (int i = 0; i < RESOURCE_TYPE_COUNT; ++i) {
        GameObject* item = factory.Spawn(Vector3(i, 0, 0), static_cast<ResourceType>(i));
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item->scene(), scene());
    }
}

TEST_F(CatalogueFileTest, SpawnPlacesARootAtThePositionWithIdentityRotation) {
    UseOwnRoot();
    Write("templates/Tilted.json", R"({"name": "Tilted", "transform": {"position": [5, 5, 5], "rotation": [30, 45, 0]},
        "children": [{"name": "Model"}]})");
    ResourcePrefabsContainer catalogue;
    std::string error;
    // The template file has to be written before this lookup.
    Template tilted = Template::Find("Tilted", &error);
    ASSERT_TRUE(tilted.IsValid()) << error;
    catalogue._resources = {{ResourceType::Corn, 1, tilted, 0}};
    ResourceChunkFactory factory;
    factory.Init(&catalogue);

    Transform* parent = Create("Parent")->transform();
    parent->SetPosition(Vector3(10, 0, 0));
    // The template's own position of 5, 5, 5 and its rotation of 30 and 45 degrees must both give
    // way to what Spawn sets.
    GameObject* item = factory.Spawn(Vector3(1.5f, 2.f, -3.f), ResourceType::Corn);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->transform()->parent(), nullptr);
    EXPECT_EQ(item->transform()->position(), Vector3(1.5f, 2.f, -3.f));
    EXPECT_NEAR(Angle(item->transform()->rotation(), IdentityQuat()), 0.f, 1e-3f);
    // Only the root's placement is replaced; the Model child is still there.
    EXPECT_EQ(item->transform()->childCount(), 1);

    // A kind without an entry makes nothing.
    Log::Clear();
    // The catalogue holds Corn alone, so Milk yields null and a log message, and callers must
    // check the result.
    EXPECT_EQ(factory.Spawn(Vec3::zero, ResourceType::Milk), nullptr);
    EXPECT_TRUE(Log::Contains("no entry for Milk"));
}

} // namespace
} // namespace meadow
