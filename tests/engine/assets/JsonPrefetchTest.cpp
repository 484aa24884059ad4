#include "engine/assets/detail/JsonPrefetch.h"
#include "AssetsFixture.h"

#include <gtest/gtest.h>

namespace meadow::test {
namespace {

using JsonPrefetchTest = AssetsFixture;

// The files a document names, and those they name in turn, are parsed ahead; each is handed over
// once. What cannot be read or parsed, or was never named, is left to the loader.
TEST_F(JsonPrefetchTest, ParsesWhatTheDocumentNamesAndHandsEachFileOverOnce) {
    Write("templates/Barn.json", R"({"name": "Barn", "components": [{"type": "T", "fields": {
        "_stall": "template:Stall", "_data": "asset:Prices"}}]})");
    Write("templates/Stall.json", R"({"name": "Stall"} // a comment)");
    Write("data/Prices.json", R"({"type": "PriceList"})");
    Write("templates/Broken.json", R"({"name": )");
    Write("templates/List.json", "[1, 2]");
    Write("templates/Unnamed.json", R"({"name": "Unnamed"})");
    const nlohmann::json doc = nlohmann::json::parse(R"([
        {"template": "Barn"}, {"template": "Broken"}, {"template": "List"},
        {"name": "Plain", "components": [{"type": "T", "fields": {"_ref": "template:Missing"}}]}])");
    auto path = [this](const std::string& relative) { return root + "/" + relative; };

    JsonPrefetch::Begin(doc, root);
    JsonPrefetch::Begin(nlohmann::json::array(), root); // a nested load joins the first
    JsonPrefetch::WaitIdle();
    nlohmann::json out;
    ASSERT_TRUE(JsonPrefetch::Take(path("templates/Barn.json"), out));
    EXPECT_EQ(out["name"], "Barn");
    EXPECT_FALSE(JsonPrefetch::Take(path("templates/Barn.json"), out)) << "taken once";
    ASSERT_TRUE(JsonPrefetch::Take(path("templates/Stall.json"), out)) << "named by a file it named";
    EXPECT_EQ(out["name"], "Stall");
    struct Case {
        const char* file;
        const char* why;
    };
    const Case left[] = {
        {"templates/Broken.json", "malformed"},
        {"templates/List.json", "not an object"},
        {"templates/Missing.json", "no such file"},
        {"templates/Unnamed.json", "named by no file"},
    };
    for (const Case& c : left) {
        EXPECT_FALSE(JsonPrefetch::Take(path(c.file), out)) << c.why;
    }

    JsonPrefetch::End();
    ASSERT_TRUE(JsonPrefetch::Take(path("data/Prices.json"), out)) << "kept while a Begin is open";
    EXPECT_EQ(out["type"], "PriceList");
    JsonPrefetch::End();
    JsonPrefetch::Begin(doc, root);
    JsonPrefetch::WaitIdle();
    JsonPrefetch::End();
    EXPECT_FALSE(JsonPrefetch::Take(path("templates/Barn.json"), out)) << "the last End drops what was not taken";
}

// A scene whose templates were parsed ahead loads as one read by the loader, and a broken template
// is reported as always.
TEST_F(JsonPrefetchTest, AScenePrefetchedLoadsAndReportsAsWithout) {
    Write("templates/Stall.json", R"({"name": "Stall", "children": [{"name": "Trough"}]})");
    Write("templates/Broken.json", R"({"name": "Broken", "children": [)");
    MustLoad(R"({"objects": [{"template": "Stall", "name": "First"}, {"template": "Stall", "name": "Second"}]})");
    EXPECT_NE(Find("First/Trough"), nullptr);
    EXPECT_NE(Find("Second/Trough"), nullptr);

    std::string error;
    EXPECT_FALSE(LoadScene(R"({"objects": [{"template": "Broken"}]})", error));
    EXPECT_NE(error.find("assets/templates/Broken.json: malformed JSON"), std::string::npos) << error;
}

} // namespace
} // namespace meadow::test
