/*
 * Checks how SaveManager keeps a scene's progress in Prefs: money, builders, companion and upgrade
 * levels, under keys that begin with the scene's name and an underscore. Each test starts with an
 * emptied in-memory store and an active scene named Farm, seeds some records or none, calls
 * LoadAllData, then compares the live records, the stored text and the log. The scene has to be
 * active before the load, because the key prefix follows it. LoadData_new in the log marks a new
 * game, LoadData_old a continued one. The last test moves to a real file and a forked child to see
 * what a failed write leaves behind.
 */
#include "game/core/SaveManager.h"
#include "engine/core/Log.h"
#include "engine/storage/Json.h"
#include "engine/storage/Prefs.h"
#include "game/core/SettingsKeysContainer.h"
#include "game/core/StringsContainer.h"
#include "support/MeadowProcess.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace meadow {
namespace {

// The builders record of a new game: types 0 to 15 in order, none bought. Tests compare it with
// the stored text character by character, so key order and the absence of spaces matter.
std::string NewBuildersText() {
    std::string text = "{\"BuilderDatas\":[";
    for (int i = 0; i < 16; ++i) {
        // The comma goes before each entry but the first, so no trailing one is left. The
        // std::string is needed because two plain literals cannot be joined with +.
        text += (i > 0 ? "," : "") + std::string("{\"BuilderType\":") + std::to_string(i) + ",\"Status\":false}";
    }
    return text + "]}";
}

class SaveManagerTest : public test::SceneFixture {
protected:
    // The base fixture goes first because UseScene needs its runtime. The store is emptied so that
    // a record left behind cannot turn a new game into a continued one.
    void SetUp() override {
        SceneFixture::SetUp();
        Prefs::OpenInMemory();
        Prefs::DeleteAll();
        UseScene("Farm");
    }

    // Makes the scene active without loading its records, so a test can still seed the store
    // before the load.
    void UseScene(const std::string& name) { runtime->NewActiveScene(name); }

    // Loads the named scene's records as a scene start does.
    void Load(const std::string& name) {
        // The scene comes first: the load takes its keys from the active scene, and in the other
        // order it would read the previous scene's records.
        UseScene(name);
        SaveManager::LoadAllData();
    }
};

TEST_F(SaveManagerTest, NewGameWritesEveryRecordAtOnce) {
    SaveManager::LoadAllData();

    EXPECT_EQ(SaveManager::SceneIdentifier, "Farm_");
    EXPECT_TRUE(Log::Contains("LoadData_new"));
    // No save call comes before this, so the load itself must have written the record.
    EXPECT_EQ(Prefs::GetString("Farm_SaveData"), R"({"Money":50})");
    EXPECT_EQ(Prefs::GetString("Farm_SaveBuilderData"), NewBuildersText());
    EXPECT_EQ(Prefs::GetString("Farm_SaveAnimalsData"), R"({"Dog":false})");
    for (int i = 0; i < 7; ++i) {
        std::string key = "Farm_SaveUpgradesData" + std::to_string(i);
        ASSERT_TRUE(Prefs::HasKey(key)) << key;
        // The default of -1 keeps a key that cannot be read as an integer from passing as level 0.
        EXPECT_EQ(Prefs::GetInt(key, -1), 0) << key;
    }
    // Three text records and seven levels make ten keys, so the load may write nothing else.
    EXPECT_EQ(Prefs::Keys().size(), 10u);
}

TEST_F(SaveManagerTest, ContinuedGameReadsStoredRecords) {
    Prefs::SetString("Farm_SaveData", R"({"Money":1234})");
    std::string builders = NewBuildersText();
    const std::string unbought = R"({"BuilderType":3,"Status":false})";
    // Only type 3 is flipped. The rest keeps the new-game form, so the load has nothing to repair
    // and the text can be compared unchanged below.
    builders.replace(builders.find(unbought), unbought.size(), R"({"BuilderType":3,"Status":true})");
    Prefs::SetString("Farm_SaveBuilderData", builders);
    Prefs::SetString("Farm_SaveAnimalsData", R"({"Dog":true})");
    // Only levels 1 and 6 are stored; the other five must read as 0 without being written back.
    Prefs::SetInt("Farm_SaveUpgradesData1", 4);
    Prefs::SetInt("Farm_SaveUpgradesData6", 2);

    SaveManager::LoadAllData();

    EXPECT_TRUE(Log::Contains("LoadData_old"));
    EXPECT_FALSE(Log::Contains("LoadData_new"));
    EXPECT_EQ(SaveManager::GetSaveData().Money, 1234);
    EXPECT_TRUE(SaveManager::GetBuilderList().GetStatusForType(BuilderType::BarnCow_3));
    EXPECT_FALSE(SaveManager::GetBuilderList().GetStatusForType(BuilderType::Field));
    EXPECT_EQ(SaveManager::GetBuilderList().BuilderDatas.size(), 16u);
    EXPECT_TRUE(SaveManager::GetSaveDataByType(AnimalType::Dog));
    EXPECT_TRUE(SaveManager::GetAnimalSaveData().Dog);
    EXPECT_EQ(SaveManager::GetUpgradeSaveData()._upgrades, (std::vector<int>{0, 4, 0, 0, 0, 0, 2}));
    // A sound save is read, not rewritten.
    EXPECT_EQ(Prefs::GetString("Farm_SaveBuilderData"), builders);
    EXPECT_FALSE(Prefs::HasKey("Farm_SaveUpgradesData0"));
}

TEST_F(SaveManagerTest, RecordsAreSharedLiveObjects) {
    SaveManager::LoadAllData();
    // The getter hands out a reference to the one live record, so a change needs no setter. It
    // reaches the store only through the save call that follows.
    SaveManager::GetSaveData().Money = 77;
    EXPECT_EQ(SaveManager::GetSaveData().Money, 77);
    SaveManager::SaveData();
    EXPECT_EQ(Prefs::GetString("Farm_SaveData"), R"({"Money":77})");
}

TEST_F(SaveManagerTest, ScenesKeepSeparateProgressButShareGlobalKeys) {
    Load("Farm");
    SaveManager::AddMoney(500, true);
    SaveManager::Build(BuilderType::Bridge);
    SaveManager::GetAnimalSaveData().Dog = true;
    SaveManager::GetUpgradeSaveData().Upgrade(UpgradeTypes::PlayerSpeed);
    // Has to run before Island loads. The money, the dog and the level were changed in the live
    // records only, and the next load replaces those.
    SaveManager::SaveAllDatas();
    // These four keys are written without a scene prefix, so a change of scene must leave them
    // alone.
    Prefs::SetInt(StringsContainer::Tutor, 5);
    Prefs::SetInt(std::string(SettingsKeysContainer::WALKTHROUGH_STEP) + "3", 1);
    Prefs::SetFloat("GlobalTimer", 42.f);
    Prefs::SetInt(SettingsKeysContainer::IS_APP_RATED, 1);

    Load("Island");
    EXPECT_EQ(SaveManager::SceneIdentifier, "Island_");
    EXPECT_TRUE(Log::Contains("LoadData_new"));
    EXPECT_EQ(SaveManager::GetSaveData().Money, 50);
    EXPECT_FALSE(SaveManager::GetBuilderList().GetStatusForType(BuilderType::Bridge));
    EXPECT_FALSE(SaveManager::GetSaveDataByType(AnimalType::Dog));
    EXPECT_EQ(SaveManager::GetUpgradeSaveData().GetUpgradeValueByType(UpgradeTypes::PlayerSpeed), 0);
    SaveManager::AddMoney(9, true);
    SaveManager::SaveAllDatas();

    Load("Farm");
    // Farm's own 500 comes back, not the 9 saved under Island.
    EXPECT_EQ(SaveManager::GetSaveData().Money, 500);
    EXPECT_TRUE(SaveManager::GetBuilderList().GetStatusForType(BuilderType::Bridge));
    EXPECT_TRUE(SaveManager::GetSaveDataByType(AnimalType::Dog));
    EXPECT_EQ(SaveManager::GetUpgradeSaveData().GetUpgradeValueByType(UpgradeTypes::PlayerSpeed), 1);
    EXPECT_EQ(Prefs::GetString("Island_SaveData"), R"({"Money":9})");

    // The shared keys carry no scene prefix and neither scene wrote its own copy.
    for (const PrefsEntry& e : Prefs::Keys()) {
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // prefix test.
        bool prefixed = e.key.rfind("Farm_", 0) == 0 || e.key.rfind("Island_", 0) == 0;
        bool shared =
            e.key == "Tutor" || e.key == "WALKTROUGH_STEP3" || e.key == "GlobalTimer" || e.key == "IS_APP_RATED";
        // For two bools, != means exactly one is true. A key that is neither prefixed nor in the
        // list fails here too, which catches unexpected keys.
        EXPECT_TRUE(prefixed != shared) << e.key;
    }
}

TEST_F(SaveManagerTest, AddMoneySetsOrAddsWithoutWriting) {
    SaveManager::LoadAllData();
    struct Case {
        int start, value;
        bool isNewValue;
        int expected;
    };
    // With true the value replaces the money, with false it is added. Debt is allowed: 50 - 80
    // gives -30. The last row would reach 2147483700, beyond the int range, and must stop at
    // 2147483647 instead of wrapping to a negative sum.
    const Case cases[] = {
        {50, 0, true, 0},
        {50, 7, false, 57},
        {50, -80, false, -30},
        {50, -50, true, -50},
        {2147483600, 100, false, 2147483647},
    };
    for (const Case& c : cases) {
        // Setting the start value outright keeps each row independent of the row before.
        SaveManager::AddMoney(c.start, true);
        SaveManager::AddMoney(c.value, c.isNewValue);
        EXPECT_EQ(SaveManager::GetSaveData().Money, c.expected) << c.start << " " << c.value << " " << c.isNewValue;
    }
    // The store still holds what the load wrote, although the live money has changed ten times.
    EXPECT_EQ(Prefs::GetString("Farm_SaveData"), R"({"Money":50})");
}

TEST_F(SaveManagerTest, BuildMarksTheFirstMatchingEntryAndWrites) {
    SaveManager::LoadAllData();
    SaveManager::Build(BuilderType::TownHall_2);

    BuildersList stored;
    // Parses the stored text into a separate list, so the loop below proves what was written and
    // not just what is live.
    ASSERT_TRUE(Json::FromJson(Prefs::GetString("Farm_SaveBuilderData"), stored));
    for (const BuilderData& d : stored.BuilderDatas) {
        EXPECT_EQ(d.Status, d.BuilderType == BuilderType::TownHall_2) << BuilderTypeName(d.BuilderType);
    }
    EXPECT_TRUE(SaveManager::GetBuilderList().GetStatusForType(BuilderType::TownHall_2));

    BuildersList twice;
    // With two entries of one type the first decides, so Field reads as not built although the
    // second entry is true. A type without an entry also reads as not built.
    twice.BuilderDatas = {{BuilderType::Field, false}, {BuilderType::Field, true}};
    EXPECT_FALSE(twice.GetStatusForType(BuilderType::Field));
    EXPECT_FALSE(twice.GetStatusForType(BuilderType::Bridge));
}

TEST_F(SaveManagerTest, CompanionFlagIsOnlyForTheDog) {
    SaveManager::LoadAllData();
    SaveManager::GetAnimalSaveData().Dog = true;
    EXPECT_TRUE(SaveManager::GetSaveDataByType(AnimalType::Dog));
    // Any value but Dog has to answer false even while the dog's flag is set, so the flag cannot
    // simply be returned for every type.
    EXPECT_FALSE(SaveManager::GetSaveDataByType(static_cast<AnimalType>(1)));
}

TEST_F(SaveManagerTest, OlderBuildersRecordGetsTheNewerTypesAppended) {
    Prefs::SetString("Farm_SaveData", R"({"Money":10})");
    // Two bought entries, stored out of numeric order: 4, then 0.
    Prefs::SetString("Farm_SaveBuilderData",
                     R"({"BuilderDatas":[{"BuilderType":4,"Status":true},{"BuilderType":0,"Status":true}]})");
    Prefs::SetString("Farm_SaveAnimalsData", R"({"Dog":false})");
    SaveManager::LoadAllData();

    const auto& list = SaveManager::GetBuilderList().BuilderDatas;
    ASSERT_EQ(list.size(), 16u);
    // Stored entries keep their places and their status. The 14 missing types follow from index 2
    // on, unbought, which brings the list to 16.
    EXPECT_EQ(list[0].BuilderType, BuilderType::Bridge);
    EXPECT_TRUE(list[0].Status);
    EXPECT_EQ(list[1].BuilderType, BuilderType::Field);
    EXPECT_TRUE(list[1].Status);
    EXPECT_EQ(list[2].BuilderType, BuilderType::BarnCow_1);
    EXPECT_EQ(list[15].BuilderType, BuilderType::FieldRye);
    for (size_t i = 2; i < list.size(); ++i) {
        EXPECT_FALSE(list[i].Status);
    }

    // An appended entry must work like a stored one: it can be built, and it is still built after
    // a reload.
    SaveManager::Build(BuilderType::FieldRye);
    Load("Farm");
    EXPECT_TRUE(SaveManager::GetBuilderList().GetStatusForType(BuilderType::FieldRye));
    EXPECT_TRUE(SaveManager::GetBuilderList().GetStatusForType(BuilderType::Bridge));
}

// A broken or missing record is started anew and written; the sound ones are kept.
TEST_F(SaveManagerTest, CorruptOrMissingRecordsStartAnewAndKeepTheRest) {
    struct Case {
        const char* name;
        const char* money;     // null: absent
        const char* builders;  // null: absent
        const char* animals;   // null: absent
        const char* brokenKey; // key named in the warning
        // The values expected after the load. The underscore keeps this one apart from the stored
        // text above.
        int money_;
        bool bridge;
        bool dog;
    };
    // A named variable, because the rows hold only its c_str() pointer and the text has to outlive
    // them.
    const std::string bridgeBought = R"({"BuilderDatas":[{"BuilderType":4,"Status":true}]})";
    // Each row damages one record. That record falls back to its new-game value (50, nothing
    // built, or no dog), while the other two keep what was stored.
    const Case cases[] = {
        {"money missing", nullptr, bridgeBought.c_str(), R"({"Dog":true})", "Farm_SaveData", 50, true, true},
        {"money as the new-game marker", "-1", bridgeBought.c_str(), R"({"Dog":true})", "Farm_SaveData", 50, true,
         true},
        {"builders missing", R"({"Money":321})", nullptr, R"({"Dog":true})", "Farm_SaveBuilderData", 321, false, true},
        {"companion missing", R"({"Money":321})", bridgeBought.c_str(), nullptr, "Farm_SaveAnimalsData", 321, true,
         false},
        {"money unreadable", R"({"Money":)", bridgeBought.c_str(), R"({"Dog":true})", "Farm_SaveData", 50, true, true},
        {"money wrong type", R"({"Money":"many"})", bridgeBought.c_str(), R"({"Dog":true})", "Farm_SaveData", 50, true,
         true},
        {"builders unreadable", R"({"Money":321})", "not json", R"({"Dog":true})", "Farm_SaveBuilderData", 321, false,
         true},
        {"companion unreadable", R"({"Money":321})", bridgeBought.c_str(), R"([true])", "Farm_SaveAnimalsData", 321,
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::DeleteAll();
        Log::Clear();
        if (c.money) {
            Prefs::SetString("Farm_SaveData", c.money);
        }
        if (c.builders) {
            Prefs::SetString("Farm_SaveBuilderData", c.builders);
        }
        if (c.animals) {
            Prefs::SetString("Farm_SaveAnimalsData", c.animals);
        }
        // A sound level stored beside the broken record in every row; it must still read 3 after
        // the repair.
        Prefs::SetInt("Farm_SaveUpgradesData0", 3);

        SaveManager::LoadAllData();

        EXPECT_TRUE(Log::Contains("LoadData_old"));
        bool warned = false;
        for (const LogLine& line : Log::Buffer()) {
            // Both the warning level and the key are required, so a warning about another record
            // does not count.
            warned |= line.level == LogLevel::Warning && line.text.find(c.brokenKey) != std::string::npos;
        }
        EXPECT_TRUE(warned);
        EXPECT_EQ(SaveManager::GetSaveData().Money, c.money_);
        EXPECT_EQ(SaveManager::GetBuilderList().GetStatusForType(BuilderType::Bridge), c.bridge);
        EXPECT_EQ(SaveManager::GetBuilderList().BuilderDatas.size(), 16u);
        EXPECT_EQ(SaveManager::GetSaveDataByType(AnimalType::Dog), c.dog);
        EXPECT_EQ(SaveManager::GetUpgradeSaveData().GetUpgradeValueByType(UpgradeTypes::PlayerCapacity), 3);

        // The broken record was rewritten with its new-game value; a second load reads it cleanly.
        std::string rewritten = Prefs::GetString(c.brokenKey);
        EXPECT_TRUE(rewritten == R"({"Money":50})" || rewritten == NewBuildersText() || rewritten == R"({"Dog":false})")
            << rewritten;
        // Drops the warnings of the first load, so that any found below come from the second one.
        Log::Clear();
        SaveManager::LoadAllData();
        for (const LogLine& line : Log::Buffer()) {
            EXPECT_NE(line.level, LogLevel::Warning) << line.text;
        }
    }
}

TEST_F(SaveManagerTest, MoneyKeyOfAnotherTypeDoesNotWipeTheSaveAndIsReportedAsWhatItHolds) {
    struct Case {
        const char* name;
        // A function and not a value, since each row stores a different type under the same key.
        std::function<void()> store;
        const char* warning;
    };
    const Case cases[] = {
        {"integer", [] { Prefs::SetInt("Farm_SaveData", 5); }, "Farm_SaveData is an integer, not a record"},
        {"real", [] { Prefs::SetFloat("Farm_SaveData", -1.f); }, "Farm_SaveData is a real number, not a record"},
        {"empty text", [] { Prefs::SetString("Farm_SaveData", ""); }, "Farm_SaveData is unreadable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::DeleteAll();
        Log::Clear();
        c.store();
        Prefs::SetString("Farm_SaveBuilderData", R"({"BuilderDatas":[{"BuilderType":4,"Status":true}]})");
        Prefs::SetString("Farm_SaveAnimalsData", R"({"Dog":true})");
        SaveManager::LoadAllData();
        EXPECT_TRUE(Log::Contains("LoadData_old"));
        EXPECT_TRUE(Log::Contains(c.warning));
        // The key exists in all three rows, even with empty text, so reporting it as missing would
        // be wrong.
        EXPECT_FALSE(Log::Contains("missing"));
        EXPECT_EQ(SaveManager::GetSaveData().Money, 50);
        EXPECT_TRUE(SaveManager::GetBuilderList().GetStatusForType(BuilderType::Bridge));
        EXPECT_TRUE(SaveManager::GetSaveDataByType(AnimalType::Dog));
        // The wrongly typed value has been replaced by a proper text record with the starting
        // money.
        EXPECT_EQ(Prefs::GetString("Farm_SaveData"), R"({"Money":50})");
    }
}

// Only a scene without any record, or with nothing but the marker as its money, is a new game.
TEST_F(SaveManagerTest, AnyRecordOfTheSceneMakesAContinuedGame) {
    // Each row stores a single record and no money. That alone has to select the continued path,
    // with the money started anew.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"builders only", [] { Prefs::SetString("Farm_SaveBuilderData", "{}"); }},
        {"companion only", [] { Prefs::SetString("Farm_SaveAnimalsData", R"({"Dog":true})"); }},
        {"one level only", [] { Prefs::SetInt("Farm_SaveUpgradesData6", 2); }},
    };
    for (const auto& [name, store] : cases) {
        SCOPED_TRACE(name);
        Prefs::DeleteAll();
        Log::Clear();
        store();
        SaveManager::LoadAllData();
        EXPECT_TRUE(Log::Contains("LoadData_old"));
        EXPECT_TRUE(Log::Contains("Farm_SaveData is missing; starting it anew"));
    }
    for (const char* money : {"", "-1"}) {
        Prefs::DeleteAll();
        Log::Clear();
        // The empty string in this list means that no money key is stored at all. Storing it would
        // create a key with empty text, which is a different case.
        if (*money != '\0') {
            Prefs::SetString("Farm_SaveData", money);
        }
        Prefs::SetString("Island_SaveBuilderData", "{}"); // another scene's records do not count
        SaveManager::LoadAllData();
        EXPECT_TRUE(Log::Contains("LoadData_new")) << money;
    }
}

TEST_F(SaveManagerTest, UpgradeLevelsOfAnotherTypeOrBelowZeroAreRenewedAsZero) {
    Prefs::SetString("Farm_SaveData", R"({"Money":10})");
    // Levels 0 to 2 are each unusable in a different way: a text, a real number and a negative
    // integer. Level 3 is sound and has to survive as 4.
    Prefs::SetString("Farm_SaveUpgradesData0", "3");
    Prefs::SetFloat("Farm_SaveUpgradesData1", 2.f);
    Prefs::SetInt("Farm_SaveUpgradesData2", -5);
    Prefs::SetInt("Farm_SaveUpgradesData3", 4);
    SaveManager::LoadAllData();
    EXPECT_EQ(SaveManager::GetUpgradeSaveData()._upgrades, (std::vector<int>{0, 0, 0, 4, 0, 0, 0}));
    EXPECT_TRUE(Log::Contains("Farm_SaveUpgradesData0 is a text, not an integer"));
    EXPECT_TRUE(Log::Contains("Farm_SaveUpgradesData1 is a real number, not an integer"));
    EXPECT_TRUE(Log::Contains("Farm_SaveUpgradesData2 is -5, below level 0"));
    for (int i = 0; i < 3; ++i) {
        // Reads the optional value without a default, so an absent key cannot pass for a stored 0.
        EXPECT_EQ(Prefs::Get("Farm_SaveUpgradesData" + std::to_string(i)), std::optional<PrefsValue>(0)) << i;
    }
    EXPECT_FALSE(Prefs::HasKey("Farm_SaveUpgradesData4")) << "an absent level is simply 0";
}

// The disk fills up during the focus-loss save, with room left for one page of the log: the
// records land together or not at all, never new money beside an old companion record.
TEST_F(SaveManagerTest, AllRecordsAreWrittenTogetherOrNotAtAll) {
    test::ScratchDir scratch("meadow-save");
    const std::string file = (scratch.path() / Prefs::FILE_NAME).string();
    // Swaps the in-memory store for a file that the child process can open as well.
    ASSERT_TRUE(Prefs::Open(file));
    SaveManager::LoadAllData();
    // Closed before the fork so that parent and child do not share an open store. The child opens
    // its own, and the parent opens the file again once the child has ended.
    Prefs::Close();

    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        Prefs::Open(file);
        SaveManager::AddMoney(500, true);
        SaveManager::GetAnimalSaveData().Dog = true;
        // By default this signal kills the process when a write passes the size limit. Ignored, it
        // lets the write fail with an error that SaveAllDatas can report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit full{};
        getrlimit(RLIMIT_FSIZE, &full);
        // Only the soft limit changes; the hard one stays as read. The sum is 4152 bytes, and a
        // write past that offset fails as it would on a full disk.
        full.rlim_cur = 32 + 4096 + 24; // the log's header and one page
        setrlimit(RLIMIT_FSIZE, &full);
        // _exit ends the child without running the test framework's shutdown a second time. The
        // exit code carries the result: 0 for saved, 1 for failed.
        _exit(SaveManager::SaveAllDatas() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code is only meaningful after a normal exit, so a child that crashed stops the test
    // here.
    ASSERT_TRUE(WIFEXITED(status));

    ASSERT_TRUE(Prefs::Open(file));
    const bool moneyNew = Prefs::GetString("Farm_SaveData") == R"({"Money":500})";
    const bool dogNew = Prefs::GetString("Farm_SaveAnimalsData") == R"({"Dog":true})";
    // Either outcome is accepted, both records new or both old. The next check ties it to the
    // child's answer: new money must go with exit code 0.
    EXPECT_EQ(moneyNew, dogNew);
    EXPECT_EQ(moneyNew, WEXITSTATUS(status) == 0) << "SaveAllDatas reports what happened";
    Prefs::Close();
}

} // namespace
} // namespace meadow
