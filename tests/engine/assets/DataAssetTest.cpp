/*
 * Checks data assets, the typed objects read from JSON files under data/, from parsing to the end
 * of their life. The files written in SetUp are loaded through Assets by name or through "asset:"
 * fields in scenes, and the cache of the current runtime hands out one shared object for each
 * name. TCatalogue::live and loadedCalls show how many objects exist and how often each was
 * loaded. Assets::Clear or the end of the runtime destroys them, so pointers from before must not
 * be used afterwards.
 */
#include "AssetsFixture.h"
#include "TestTypes.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"

#include <gtest/gtest.h>

namespace meadow::test {
namespace {

class DataAssetTest : public AssetsFixture {
protected:
    void SetUp() override {
        AssetsFixture::SetUp();
        Write("templates/Milk.json", R"({"name": "Milk", "components": [{"type": "TStacker"}]})");
        // Catalogue and Prices name each other, so loading either one loads both. The entries show
        // both ways to write an enum: by name, "Milk", and by number, where 2 is Cake.
        Write("data/Catalogue.json", R"({"type": "TCatalogue", "fields": {"_other": "asset:Prices", "_maps": [
            {"Type": "Milk", "Prefab": "template:Milk", "Size": 2, "Price": 5},
            {"Type": 2, "Price": 9}]}})");
        Write("data/Prices.json", R"({"type": "TCatalogue", "fields": {"_other": "asset:Catalogue"}})");
    }
};

TEST_F(DataAssetTest, NestedStructListsAndTemplates) {
    auto* catalogue = Assets::Load<TCatalogue>("Catalogue");
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(catalogue->name(), "Catalogue");
    ASSERT_EQ(catalogue->_maps.size(), 2u);
    const TEntry& milk = catalogue->_maps[0];
    EXPECT_EQ(milk.Type, TKind::Milk);
    EXPECT_EQ(milk.Size, 2);
    EXPECT_EQ(milk.Price, 5);
    // The template handle in the entry is ready for use as loaded, and Instantiate below makes an
    // object from it.
    ASSERT_TRUE(milk.Prefab.IsValid());
    EXPECT_EQ(milk.Prefab.name(), "Milk");
    const TEntry& cake = catalogue->_maps[1];
    EXPECT_EQ(cake.Type, TKind::Cake);
    EXPECT_EQ(cake.Size, 1); // unset fields keep their defaults
    EXPECT_FALSE(cake.Prefab.IsValid());
    GameObject* item = Instantiate(milk.Prefab, Vector3(0, 1, 0), IdentityQuat());
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item->GetComponent<TStacker>(), nullptr);
}

// One object per run for every reference: scene fields, code and other assets (even in a cycle)
// share it, and what the run writes on it stays.
TEST_F(DataAssetTest, LoadedOncePerRunAndShared) {
    MustLoad(R"({"objects": [
        {"name": "A", "components": [{"type": "TRefs", "fields": {"_catalogue": "asset:Catalogue"}}]},
        {"name": "B", "components": [{"type": "TRefs", "fields": {"_catalogue": "asset:Catalogue"}}]}]})");
    TCatalogue* a = Find("A")->GetComponent<TRefs>()->_catalogue;
    TCatalogue* b = Find("B")->GetComponent<TRefs>()->_catalogue;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(Assets::Load<TCatalogue>("Catalogue"), a);
    EXPECT_EQ(Assets::Get("Catalogue"), a);
    // The value exists just in memory, so reading 42 back through a new Load shows that the file
    // was not read again.
    a->runtimeValue = 42;
    EXPECT_EQ(Assets::Load<TCatalogue>("Catalogue")->runtimeValue, 42);

    TCatalogue* prices = Assets::Load<TCatalogue>("Prices");
    EXPECT_EQ(a->_other, prices);
    EXPECT_EQ(prices->_other, a);
    // Each asset is reached from the other and from code as well, yet is loaded once. A cache that
    // stored an asset only after its references were resolved would go round this cycle without
    // end.
    EXPECT_EQ(a->loadedCalls, 1);
    EXPECT_EQ(prices->loadedCalls, 1);
    // Two objects in all, Catalogue and Prices, however many references lead to them.
    EXPECT_EQ(TCatalogue::live, 2);
}

TEST_F(DataAssetTest, WrongOrMissingAssetsReadNull) {
    std::string error;
    // The file itself is good, but the type asked for differs from the type it declares, so the
    // result is null and the message names both.
    EXPECT_EQ(Assets::Load<TOtherAsset>("Catalogue", &error), nullptr);
    EXPECT_EQ(error, "asset \"Catalogue\" is a TCatalogue, not a TOtherAsset");
    EXPECT_EQ(Assets::Get("Nope", &error), nullptr);
    EXPECT_EQ(error, "assets/data/Nope.json: cannot be read");
    Write("data/Typeless.json", R"({"fields": {}})");
    EXPECT_EQ(Assets::Get("Typeless", &error), nullptr);
    EXPECT_NE(error.find("assets/data/Typeless.json: \"type\""), std::string::npos) << error;
    // The number is beyond the range of a double, so the parser refuses the file before its
    // content is looked at.
    Write("data/Huge.json", "1e1111");
    EXPECT_EQ(Assets::Get("Huge", &error), nullptr);
    EXPECT_NE(error.find("assets/data/Huge.json: malformed JSON"), std::string::npos) << error;
    Write("data/Component.json", R"({"type": "TStacker"})");
    EXPECT_EQ(Assets::Get("Component", &error), nullptr);
    EXPECT_EQ(error, "assets/data/Component.json: \"TStacker\" is not a data asset type");
}

TEST_F(DataAssetTest, ClearStartsANewRun) {
    TCatalogue* first = Assets::Load<TCatalogue>("Catalogue");
    first->runtimeValue = 1;
    Assets::Clear();
    // Zero means that Prices, loaded along with Catalogue, is gone too; from here first dangles.
    EXPECT_EQ(TCatalogue::live, 0);
    TCatalogue* second = Assets::Load<TCatalogue>("Catalogue");
    ASSERT_NE(second, nullptr);
    // The value tells a new object from the old one. Comparing addresses would not, because the
    // allocator may reuse the freed memory.
    EXPECT_EQ(second->runtimeValue, 0);
}

TEST_F(DataAssetTest, EachRuntimeLoadsItsOwnAssetsAndTemplates) {
    TCatalogue* first = Assets::Load<TCatalogue>("Catalogue");
    ASSERT_NE(first, nullptr);
    first->runtimeValue = 1;
    // The handle is kept in a local because the entry it comes from is destroyed with the runtime
    // below, and the handle is tested after that.
    Template milk = first->_maps[0].Prefab;
    {
        Runtime inner; // a runtime made inside another has a cache of its own
        TCatalogue* own = Assets::Load<TCatalogue>("Catalogue");
        ASSERT_NE(own, nullptr);
        EXPECT_NE(own, first);
        EXPECT_EQ(own->runtimeValue, 0);
    }
    // With inner gone the outer runtime is current again and its cache is untouched. The count is
    // 2 for its own Catalogue and Prices; inner's pair ended with it.
    EXPECT_EQ(Assets::Load<TCatalogue>("Catalogue"), first);
    EXPECT_EQ(TCatalogue::live, 2);

    runtime.reset(); // the end of a runtime ends its assets and the handles to its templates
    EXPECT_EQ(TCatalogue::live, 0);
    EXPECT_FALSE(milk.IsValid());
    std::string error;
    EXPECT_EQ(Assets::Get("Catalogue", &error), nullptr);
    EXPECT_EQ(error, "assets load into a runtime, and none is current");

    runtime = std::make_unique<Runtime>();
    TCatalogue* next = Assets::Load<TCatalogue>("Catalogue");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->runtimeValue, 0);
    // A new runtime starts from the file again, so runtimeValue is back at 0 and the loaded call
    // has come once for this object.
    EXPECT_EQ(next->loadedCalls, 1);
}

} // namespace
} // namespace meadow::test
