// Values that would drive an allocation, a loop or the money out of bounds, written into a copy of
// the project's assets one at a time: the Farm scene then fails to load with a message naming the
// file, the object and the field, and leaves nothing in the scene.
#include "engine/assets/Assets.h"
#include "engine/assets/SceneFile.h"
#include "engine/core/Scene.h"
#include "engine/storage/Prefs.h"
#include "support/SceneFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace meadow {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The object at a path of names ("GrassField/Bed/Area") among a list of objects; an instance is
// named by its "name", else by its template.
json& ObjectAt(json& objects, const std::string& path) {
    // Walks one name per call and returns a reference into the caller's document, so assigning to
    // the result edits the file about to be written back. Scene files are searched from their
    // "objects" list, a template from its "children", since a template's root object is the
    // document itself. The first match on a level is taken, and later siblings with the same name
    // are not tried.
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (json& o : objects) {
        const std::string name = o.contains("name") ? o["name"].get<std::string>() : o.value("template", "");
        if (name == first) {
            // For "GrassField/Bed/Area" this finds GrassField, then looks for "Bed/Area" among its
            // children. An object without children gets a null entry here, which iterates as
            // empty, so the search ends in the throw below.
            return slash == std::string::npos ? o : ObjectAt(o["children"], path.substr(slash + 1));
        }
    }
    // After a descent the message holds only the part of the path still unmatched. Throwing makes
    // a case whose object was renamed in the assets fail by itself rather than pass without its
    // change.
    throw std::runtime_error("no object " + path);
}

// The fields of the first component of a type on the object.
json& FieldsOf(json& object, const std::string& type) {
    for (json& c : object["components"]) {
        if (c["type"] == type) {
            // A component without "fields" gets a null one here, which becomes an object as soon
            // as a case assigns a key in it.
            return c["fields"];
        }
    }
    throw std::runtime_error("no component " + type);
}

struct LimitCase {
    const char* name;
    const char* file; // under assets/
    // Receives the whole parsed document and edits it in place.
    std::function<void(json&)> change;
    // Each one must occur somewhere in the error text. They are matched as substrings, so a case
    // may leave out the path in front or the bounds at the end.
    std::vector<std::string> fragments;
};

const std::vector<LimitCase>& Cases() {
    // A function-local static is built on first use, so the list is ready when the suite is
    // registered during static initialization.
    static const std::vector<LimitCase> cases = {
        {"FieldPlantSpacing",
         "scenes/Farm.json",
         [](json& d) { FieldsOf(ObjectAt(d["objects"], "GrassField"), "Field")["_offsetX"] = 1e-6; },
         {"assets/scenes/Farm.json: object \"GrassField\": component Field: field \"_offsetX\": value 1e-06 is out "
          "of range 0.05..100"}},
        {"FieldSpawnRate",
         "scenes/Farm.json",
         [](json& d) { FieldsOf(ObjectAt(d["objects"], "GrassField"), "Field")["_spawnRate"] = 0; },
         {"object \"GrassField\": component Field: field \"_spawnRate\": value 0 is out of range 1..1000"}},
        {"FieldAreaScale",
         "scenes/Farm.json",
         [](json& d) { ObjectAt(d["objects"], "GrassField/Bed/Area")["transform"]["scale"] = 1e38; },
         {"object \"GrassField/Bed/Area\": transform: scale: value 1e+38 is out of range -1000..1000"}},
        {"FieldAreaSize",
         "scenes/Farm.json",
         [](json& d) {
             // The braces make a JSON array of three numbers; only x is out of range.
             FieldsOf(ObjectAt(d["objects"], "GrassField/Bed/Area"), "BoxCollider")["size"] = {1e6, 1, 1};
         },
         {"object \"GrassField/Bed/Area\": component BoxCollider: field \"size\": value 1e+06 is out of range"}},
        {"PositionBeyondFloat",
         "scenes/Farm.json",
         [](json& d) {
             // 1e39 is a valid double in the file but exceeds the largest float, about 3.4e38, so
             // the message reports inf. The 1e38 of the scale case still fits and is reported as
             // written.
             ObjectAt(d["objects"], "GrassField")["transform"]["position"] = {0, 1e39, 0};
         },
         {"object \"GrassField\": transform: position: value inf is out of range"}},
        {"NegativeZonePrice",
         "scenes/Farm.json",
         [](json& d) { ObjectAt(d["objects"], "Constructions/FieldZone")["overrides"][""]["Builder"]["_cost"] = -50; },
         {"object \"Constructions/FieldZone\": override \"\": component Builder: field \"_cost\": value -50 is out of "
          "range 0..1000000"}},
        {"CarriedStackCapacity",
         "scenes/Farm.json",
         [](json& d) { FieldsOf(ObjectAt(d["objects"], "Player"), "BackStacker")["_capacity"] = 1000000000; },
         {"object \"Player\": component BackStacker: field \"_capacity\": value 1000000000 is out of range 0..10000"}},
        {"NegativeTaskReward",
         "scenes/Farm.json",
         [](json& d) { FieldsOf(ObjectAt(d["objects"], "Tutor"), "Tutor")["_tasks"][0]["Money"] = -20; },
         {"object \"Tutor\": component Tutor: field \"_tasks[0].Money\": value -20 is out of range"}},
        {"StackWidthInTemplate",
         "templates/CowBarn.json",
         [](json& d) { FieldsOf(ObjectAt(d["children"], "Stall_1/MilkStack"), "Stacker")["_width"] = 0; },
         {"assets/templates/CowBarn.json: object \"CowBarn/Stall_1/MilkStack\": component Stacker: field "
          "\"_width\": value 0 is out of range 1..100"}},
        {"NegativeUpgradePrice",
         "data/UpgradePlayerCapacity.json",
         [](json& d) { d["fields"]["DefaultPrice"] = -10; },
         {"assets/data/UpgradePlayerCapacity.json: asset UpgradeData: field \"DefaultPrice\": value -10 is out of "
          "range"}},
        {"NegativeItemPrice",
         "data/ResourcePrefabs.json",
         [](json& d) { d["fields"]["_resources"][0]["Price"] = -5; },
         {"assets/data/ResourcePrefabs.json: asset ResourcePrefabsContainer: field \"_resources[0].Price\": value -5 "
          "is out of range"}},
    };
    return cases;
}

// Gives each test its own fresh copy of the assets folder and points the loader at it, so the
// project's files are only ever read.
class FarmFileLimitsTest : public test::SceneFixture, public ::testing::WithParamInterface<LimitCase> {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Prefs::OpenInMemory();
        Prefs::DeleteAll();
        // Read before SetRoot below replaces it; TearDown needs it to put the root back.
        _original = Assets::Root();
        // The process id keeps test processes running side by side out of each other's folder.
        // Tests within one process reuse the name, hence the removal before the copy.
        _copy = (fs::temp_directory_path() / ("meadow-limits-" + std::to_string(getpid()))).string();
        fs::remove_all(_copy);
        fs::copy(_original, _copy, fs::copy_options::recursive);
        Assets::SetRoot(_copy);
        // Assets loaded earlier in this process came from the other root, so they are dropped
        // before the scene is read from the copy.
        Assets::Clear();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        // Assets loaded from the changed copy must not reach the next test.
        Assets::Clear();
        Assets::SetRoot(_original);
        fs::remove_all(_copy);
    }

    // Rewrites one file of the copy, given by its path under the assets root. It has to run before
    // the scene is loaded, and a missing file ends in a parse exception.
    void Change(const std::string& file, const std::function<void(json&)>& change) {
        const fs::path path = fs::path(_copy) / file;
        json doc = json::parse(std::ifstream(path));
        change(doc);
        // The temporary stream is flushed and closed at the end of this statement, so the loader
        // finds the complete file.
        std::ofstream(path) << doc.dump(2);
    }

private:
    std::string _original;
    std::string _copy;
};

TEST_P(FarmFileLimitsTest, TheFarmFailsToLoadNamingTheField) {
    const LimitCase& c = GetParam();
    Change(c.file, c.change);
    std::string error;
    // The scene is what gets loaded even when the changed file is a template or a data asset, so
    // those errors have to come up through the scene's own load.
    EXPECT_FALSE(SceneFile::Load("scenes/Farm.json", *scene(), error));
    for (const auto& fragment : c.fragments) {
        EXPECT_NE(error.find(fragment), std::string::npos) << "missing \"" << fragment << "\" in: " << error;
    }
    EXPECT_EQ(scene()->objectCount(), 0u);
}

// The case name becomes the end of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Values, FarmFileLimitsTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// The copy itself, unchanged, loads: each case fails by its one change.
class FarmFileCopyTest : public FarmFileLimitsTest {};

// A plain TEST_F has no parameter, and GetParam would abort here. The inherited SetUp and TearDown
// therefore must not call it.
TEST_F(FarmFileCopyTest, TheUnchangedCopyLoads) {
    std::string error;
    EXPECT_TRUE(SceneFile::Load("scenes/Farm.json", *scene(), error)) << error;
}

} // namespace
} // namespace meadow
