#include "engine/storage/Prefs.h"
#include "engine/core/Log.h"
#include "support/RawPrefs.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace meadow {
namespace {

namespace fs = std::filesystem;

class PrefsTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        std::string pattern = (fs::temp_directory_path() / "meadow-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        Prefs::OpenInMemory();
    }

    void TearDown() override {
        Prefs::Close();
        fs::remove_all(dir);
        Log::SetEcho(true);
    }

    std::string File() const { return (dir / Prefs::FILE_NAME).string(); }

    static std::string ReadAll(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(PrefsTest, TypedValuesAndDefaults) {
    EXPECT_FALSE(Prefs::HasKey("Missing"));
    EXPECT_EQ(Prefs::GetInt("Missing"), 0);
    EXPECT_EQ(Prefs::GetInt("Missing", -1), -1);
    EXPECT_EQ(Prefs::GetFloat("Missing"), 0.0f);
    EXPECT_EQ(Prefs::GetFloat("Missing", 2.5f), 2.5f);
    EXPECT_EQ(Prefs::GetString("Missing"), "");
    EXPECT_EQ(Prefs::GetString("Missing", "-1"), "-1");

    Prefs::SetInt("Tutor", 7);
    Prefs::SetFloat("GlobalTimer", 150.25f);
    Prefs::SetString("Farm_SaveData", "{\"Money\":50}");
    EXPECT_TRUE(Prefs::HasKey("Tutor"));
    EXPECT_EQ(Prefs::GetInt("Tutor", -1), 7);
    EXPECT_EQ(Prefs::GetFloat("GlobalTimer"), 150.25f);
    EXPECT_EQ(Prefs::GetString("Farm_SaveData", "-1"), "{\"Money\":50}");

    Prefs::SetInt("Tutor", 8);
    EXPECT_EQ(Prefs::GetInt("Tutor"), 8);
}

// What each getter returns for a key stored with each type.
TEST_F(PrefsTest, ReadingAnotherTypeGivesDefaultExceptIntAsFloat) {
    Prefs::SetInt("int", 3);
    Prefs::SetFloat("float", 2.5f);
    Prefs::SetString("string", "12");
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    };
    const Case cases[] = {
        {"int", 3, 3.0f, "def"},
        {"float", -1, 2.5f, "def"},
        {"string", -1, -1.0f, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(Prefs::HasKey(c.key));
        EXPECT_EQ(Prefs::GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(Prefs::GetFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(Prefs::GetString(c.key, "def"), c.asString);
    }
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAll) {
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    Prefs::SetString("c", "x");
    Prefs::DeleteKey("a");
    Prefs::DeleteKey("never-set");
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(Prefs::GetInt("a", 9), 9);
    EXPECT_TRUE(Prefs::HasKey("b"));
    Prefs::DeleteAll();
    EXPECT_TRUE(Prefs::Keys().empty());
    EXPECT_FALSE(Prefs::HasKey("c"));
    Prefs::SetInt("a", 5);
    EXPECT_EQ(Prefs::GetInt("a"), 5);
}

TEST_F(PrefsTest, KeysAreSortedWithTheirTypes) {
    Prefs::SetString("b", "two");
    Prefs::SetInt("c", 3);
    Prefs::SetFloat("a", 1.5f);
    std::vector<PrefsEntry> keys = Prefs::Keys();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].key, "a");
    EXPECT_EQ(keys[0].value, PrefsValue(1.5f));
    EXPECT_EQ(keys[1].key, "b");
    EXPECT_EQ(keys[1].value, PrefsValue(std::string("two")));
    EXPECT_EQ(keys[2].key, "c");
    EXPECT_EQ(keys[2].value, PrefsValue(3));
}

TEST_F(PrefsTest, UsableBeforeAnyOpen) {
    Prefs::Close();
    EXPECT_EQ(Prefs::GetInt("x", 4), 4);
    Prefs::SetInt("x", 5);
    EXPECT_EQ(Prefs::GetInt("x"), 5);
    EXPECT_TRUE(Prefs::Path().empty());
}

TEST_F(PrefsTest, FileKeepsEveryValueExactlyAcrossReopen) {
    const std::string awkward[] = {"",
                                   "it's \"quoted\"",
                                   "'); DROP TABLE prefs; --",
                                   std::string("nul\0inside", 10),
                                   "h\xC3\xA9llo \xE2\x9C\x93",
                                   std::string(100000, 'x')};
    const float floats[] = {0.1f, -0.0f, 1e-45f, 3.4028235e38f, INFINITY, -INFINITY};
    ASSERT_TRUE(Prefs::Open(File()));
    EXPECT_EQ(Prefs::Path(), File());
    Prefs::SetInt("min", INT_MIN);
    Prefs::SetInt("max", INT_MAX);
    for (size_t i = 0; i < std::size(awkward); ++i) {
        Prefs::SetString("s" + std::to_string(i), awkward[i]);
        Prefs::SetString(awkward[i], "as key");
    }
    for (size_t i = 0; i < std::size(floats); ++i) {
        Prefs::SetFloat("f" + std::to_string(i), floats[i]);
    }
    Prefs::SetFloat("nan", NAN);
    Prefs::SetInt("retyped", 1);
    Prefs::SetString("retyped", "now a string");
    Prefs::SetInt("deleted", 1);
    Prefs::DeleteKey("deleted");
    std::vector<PrefsEntry> before = Prefs::Keys();
    Prefs::Close();

    ASSERT_TRUE(Prefs::Open(File()));
    EXPECT_EQ(Prefs::GetInt("min"), INT_MIN);
    EXPECT_EQ(Prefs::GetInt("max"), INT_MAX);
    for (size_t i = 0; i < std::size(awkward); ++i) {
        EXPECT_EQ(Prefs::GetString("s" + std::to_string(i), "?"), awkward[i]) << i;
        EXPECT_EQ(Prefs::GetString(awkward[i]), "as key") << i;
    }
    for (size_t i = 0; i < std::size(floats); ++i) {
        float f = Prefs::GetFloat("f" + std::to_string(i));
        EXPECT_EQ(f, floats[i]) << i;
        EXPECT_EQ(std::signbit(f), std::signbit(floats[i])) << i;
    }
    EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan")));
    EXPECT_EQ(Prefs::GetInt("retyped", -1), -1);
    EXPECT_EQ(Prefs::GetString("retyped"), "now a string");
    EXPECT_FALSE(Prefs::HasKey("deleted"));
    EXPECT_EQ(Prefs::Keys().size(), before.size());

    Prefs::DeleteAll();
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(File()));
    EXPECT_TRUE(Prefs::Keys().empty());
}

TEST_F(PrefsTest, SetSurvivesProcessKilledRightAfterIt) {
    ASSERT_TRUE(Prefs::Open(File()));
    Prefs::SetInt("before", 1);
    Prefs::Close();

    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        Prefs::Open(File());
        Prefs::SetString("Farm_SaveData", "{\"Money\":51}");
        Prefs::SetInt("before", 2);
        // No close, no exit handlers, no checkpoint: the commit must already be in the WAL.
        raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    ASSERT_TRUE(Prefs::Open(File()));
    EXPECT_EQ(Prefs::GetString("Farm_SaveData"), "{\"Money\":51}");
    EXPECT_EQ(Prefs::GetInt("before"), 2);
}

// Checkpoints run off the main thread; a write rate they cannot follow must still not grow the
// write-ahead log without bound.
TEST_F(PrefsTest, WriteAheadLogStaysBoundedUnderSustainedWrites) {
    ASSERT_TRUE(Prefs::Open(File()));
    std::string wal = File() + "-wal";
    uintmax_t largest = 0;
    for (int i = 0; i < 10000; ++i) {
        Prefs::SetInt("k" + std::to_string(i % 50), i);
        if (i % 100 == 0) {
            largest = std::max(largest, fs::file_size(wal));
        }
    }
    // 10,000 commits unchecked would be about 40 MB of log; the copying thread keeps it far below
    // that on a quiet machine, and the commit-side fallback keeps it bounded when the thread falls
    // behind on a loaded one (seen: up to about 40 MB with a dozen such runs at once).
    EXPECT_LT(largest, 64u << 20);
    Prefs::Close();
    EXPECT_FALSE(fs::exists(wal));
    ASSERT_TRUE(Prefs::Open(File()));
    EXPECT_EQ(Prefs::GetInt("k49"), 9999);
}

TEST_F(PrefsTest, UnusableFileFallsBackToMemoryWithWarning) {
    std::ofstream(dir / "plain-file") << "x";
    fs::create_directory(dir / "a-directory");
    const std::string garbage = "this is not a database, and must not be overwritten, even though it is long enough";
    std::ofstream(dir / "garbage.db") << garbage;

    struct Case {
        const char* name;
        fs::path path;
    };
    const Case cases[] = {
        {"parent is a file", dir / "plain-file" / Prefs::FILE_NAME},
        {"missing parent", dir / "no" / "such" / Prefs::FILE_NAME},
        {"path is a directory", dir / "a-directory"},
        {"not a database", dir / "garbage.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        EXPECT_FALSE(Prefs::Open(c.path.string()));
        EXPECT_TRUE(Prefs::Path().empty());
        ASSERT_FALSE(Log::Buffer().empty());
        EXPECT_EQ(Log::Buffer().back().level, LogLevel::Warning);
        EXPECT_NE(Log::Buffer().back().text.find(c.path.string()), std::string::npos) << Log::Buffer().back().text;
        Prefs::SetInt("k", 4);
        EXPECT_EQ(Prefs::GetInt("k"), 4);
        Prefs::Close();
    }
    EXPECT_EQ(ReadAll(dir / "garbage.db"), garbage);
}

// Rows Prefs did not write (damage, another writer): a value of another kind than its type, or an
// unknown type, is skipped with a warning and reads as absent, never as 0; the reason stays
// until the key is written again.
TEST_F(PrefsTest, RowsThatDoNotMatchTheirTypeAreSkippedAndReported) {
    struct Case {
        const char* key;
        int type;
        const char* value;
        const char* reason; // empty: read
    };
    const Case cases[] = {
        {"int", 0, "7", ""},
        {"int null", 0, "NULL", "an integer key holds null"},
        {"int text", 0, "'7'", "an integer key holds a text"},
        {"int real", 0, "7.5", "an integer key holds a real number"},
        {"int blob", 0, "x'07'", "an integer key holds a blob"},
        {"float", 1, "2.5", ""},
        {"float from int", 1, "3", ""},
        {"float nan", 1, "NULL", ""},
        {"float text", 1, "'2.5'", "a float key holds a text"},
        {"string", 2, "'x'", ""},
        {"string int", 2, "5", "a string key holds an integer"},
        {"string null", 2, "NULL", "a string key holds null"},
        {"string blob", 2, "x'41'", "a string key holds a blob"},
        {"unknown", 3, "'x'", "unknown type 3"},
        {"negative type", -1, "1", "unknown type -1"},
    };
    Prefs::Open(File());
    Prefs::Close();
    for (const Case& c : cases) {
        std::string error;
        ASSERT_TRUE(test::WriteRawPrefsRow(File(), c.key, c.type, c.value, error)) << error;
    }
    Log::Clear();
    ASSERT_TRUE(Prefs::Open(File()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Prefs::Unreadable(c.key), c.reason);
        EXPECT_EQ(Prefs::HasKey(c.key), std::string(c.reason).empty());
        EXPECT_EQ(Log::Contains(std::string("skipping key '") + c.key + "': " + c.reason), *c.reason != '\0');
    }
    EXPECT_EQ(Prefs::GetInt("int"), 7);
    EXPECT_EQ(Prefs::GetFloat("float from int"), 3.f);
    EXPECT_TRUE(std::isnan(Prefs::GetFloat("float nan")));
    EXPECT_EQ(Prefs::GetInt("int null", -1), -1);
    EXPECT_EQ(Prefs::Get("string"), std::optional<PrefsValue>(std::string("x")));
    EXPECT_EQ(Prefs::Get("int text"), std::nullopt);

    // Written again, the key is sound; deleted, it is gone from the file as well.
    Prefs::SetInt("int null", 4);
    Prefs::DeleteKey("unknown");
    EXPECT_EQ(Prefs::Unreadable("int null"), "");
    EXPECT_EQ(Prefs::Unreadable("unknown"), "");
    Prefs::Close();
    Log::Clear();
    ASSERT_TRUE(Prefs::Open(File()));
    EXPECT_EQ(Prefs::GetInt("int null"), 4);
    EXPECT_FALSE(Log::Contains("'unknown'"));
    EXPECT_FALSE(Log::Contains("'int null'"));
}

} // namespace
} // namespace meadow
