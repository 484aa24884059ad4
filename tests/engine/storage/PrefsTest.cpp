/*
 * Tests a key-value store with typed values, first in memory and then in an SQLite file. The store
 * is shared by the whole process, so the fixture starts each test on a new in-memory one and
 * closes it afterwards. Tests of the file close and reopen it to see what really reached the disk.
 * Those that need a crash, a size limit or lost privileges do the work in a forked child, and the
 * parent closes its store before forking because an SQLite connection must not be carried into a
 * child. Children leave through _exit or a signal, so they never run the fixture's cleanup.
 */
#include "engine/storage/Prefs.h"
#include "engine/core/Log.h"
#include "support/RawPrefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace meadow {
namespace {

namespace fs = std::filesystem;

class PrefsTest : public ::testing::Test {
protected:
    // A separate folder for each test, so files from one test cannot influence another.
    fs::path dir;

    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        std::string pattern = (fs::temp_directory_path() / "meadow-prefs-XXXXXX").string();
        // mkdtemp replaces the X characters inside the string itself, so the pattern holds the
        // real path only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // Tests that do not open a file themselves work purely in memory. The others call Open on
        // top of this, without closing first.
        Prefs::OpenInMemory();
    }

    void TearDown() override {
        // The store is closed before its folder is removed, so that no open database loses its
        // files.
        Prefs::Close();
        fs::remove_all(dir);
        Log::SetEcho(true);
    }

    // Only builds the path; the file does not exist until a test creates it.
    std::string File() const { return (dir / Prefs::FILE_NAME).string(); }

    static std::string ReadAll(const fs::path& path) {
        // Binary mode and a copy of the whole stream buffer keep every byte, as the comparison of
        // damaged files needs.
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
    // "-1" is a default chosen by the caller, to tell an absent key from a stored empty string.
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
    // The one conversion allowed is int to float, 3 to 3.0. A float is not truncated to an int,
    // and the string "12" is not parsed as a number; both give the caller's default.
    const Case cases[] = {
        {"int", 3, 3.0f, "def"},
        {"float", -1, 2.5f, "def"},
        {"string", -1, -1.0f, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The key exists even where a getter returns its default, so a default alone does not
        // prove that a key is absent.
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
    // Deleting a key that was never set must have no effect on the others.
    Prefs::DeleteKey("never-set");
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(Prefs::GetInt("a", 9), 9);
    EXPECT_TRUE(Prefs::HasKey("b"));
    Prefs::DeleteAll();
    EXPECT_TRUE(Prefs::Keys().empty());
    EXPECT_FALSE(Prefs::HasKey("c"));
    // The store must stay usable after everything has been deleted.
    Prefs::SetInt("a", 5);
    EXPECT_EQ(Prefs::GetInt("a"), 5);
}

TEST_F(PrefsTest, KeysAreSortedWithTheirTypes) {
    // Set in the order b, c, a, so the sorted result cannot come from insertion order.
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
    // Undoes the fixture's open, leaving the store as it is before any call to Open. Reads and
    // writes must then work in memory, and the empty path shows that no file is behind them.
    Prefs::Close();
    EXPECT_EQ(Prefs::GetInt("x", 4), 4);
    Prefs::SetInt("x", 5);
    EXPECT_EQ(Prefs::GetInt("x"), 5);
    EXPECT_TRUE(Prefs::Path().empty());
}

TEST_F(PrefsTest, FileKeepsEveryValueExactlyAcrossReopen) {
    // Each string is used both as a value and as a key. Quotes and SQL text must be stored as
    // data, the empty string must be a valid key, and the explicit length of 10 keeps the NUL and
    // what follows it.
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
    // NaN is kept out of the table because it is not equal to itself and needs isnan instead.
    Prefs::SetFloat("nan", NAN);
    Prefs::SetInt("retyped", 1);
    // Setting a key with another type replaces both value and type, so after the reopen GetInt
    // must give its default for this key.
    Prefs::SetString("retyped", "now a string");
    Prefs::SetInt("deleted", 1);
    Prefs::DeleteKey("deleted");
    // 22 entries are expected here: two limits, six strings, six string keys, six floats, "nan"
    // and "retyped". The deleted key is not among them.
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
        // -0.0 equals 0.0, so only the sign bit shows whether the negative zero survived.
        EXPECT_EQ(std::signbit(f), std::signbit(floats[i])) << i;
    }
    EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan")));
    EXPECT_EQ(Prefs::GetInt("retyped", -1), -1);
    EXPECT_EQ(Prefs::GetString("retyped"), "now a string");
    EXPECT_FALSE(Prefs::HasKey("deleted"));
    EXPECT_EQ(Prefs::Keys().size(), before.size());

    // Checked through another reopen, because clearing only the memory would look the same until
    // then.
    Prefs::DeleteAll();
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(File()));
    EXPECT_TRUE(Prefs::Keys().empty());
}

TEST_F(PrefsTest, SetSurvivesProcessKilledRightAfterIt) {
    ASSERT_TRUE(Prefs::Open(File()));
    Prefs::SetInt("before", 1);
    // Closed before the fork, so the child opens a connection of its own and inherits none.
    Prefs::Close();

    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        Prefs::Open(File());
        Prefs::SetString("Farm_SaveData", "{\"Money\":51}");
        Prefs::SetInt("before", 2);
        // No close, no exit handlers, no checkpoint: the commit must already be in the WAL.
        raise(SIGKILL);
        // Reached only if the signal did not end the process. The parent then sees a normal exit
        // and fails at WIFSIGNALED.
        _exit(3);
    }
    int status = 0;
    // Waiting for the child guarantees that it is gone before the parent opens the same file.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    ASSERT_TRUE(Prefs::Open(File()));
    // Opening has to pick up the commits from the log the killed child left behind.
    EXPECT_EQ(Prefs::GetString("Farm_SaveData"), "{\"Money\":51}");
    EXPECT_EQ(Prefs::GetInt("before"), 2);
}

// Checkpoints run off the main thread; a write rate they cannot follow must still not grow the
// write-ahead log without bound.
TEST_F(PrefsTest, WriteAheadLogStaysBoundedUnderSustainedWrites) {
    ASSERT_TRUE(Prefs::Open(File()));
    std::string wal = File() + "-wal";
    // Holds the peak of the samples. The log can shrink again, so a single look at the end could
    // miss how large it had been.
    uintmax_t largest = 0;
    for (int i = 0; i < 10000; ++i) {
        // Only 50 different keys are written, so the data stays small and growth comes from the
        // log. The last write, i = 9999, goes to k49.
        Prefs::SetInt("k" + std::to_string(i % 50), i);
        if (i % 100 == 0) {
            // This overload of file_size throws if the file is missing, so the log must exist from
            // the first write on.
            largest = std::max(largest, fs::file_size(wal));
        }
    }
    // 10,000 commits unchecked would be about 40 MB of log; the copying thread keeps it far below
    // that on a quiet machine, and the commit-side fallback keeps it bounded when the thread falls
    // behind on a loaded one (seen: up to about 40 MB with a dozen such runs at once).
    EXPECT_LT(largest, 64u << 20);
    Prefs::Close();
    // SQLite copies the log into the database and removes it when the last connection closes. The
    // value read below therefore comes from the main file.
    EXPECT_FALSE(fs::exists(wal));
    ASSERT_TRUE(Prefs::Open(File()));
    EXPECT_EQ(Prefs::GetInt("k49"), 9999);
}

TEST_F(PrefsTest, UnusableFileFallsBackToMemoryWithWarning) {
    // These obstacles do not depend on permissions, so opening fails for root as well.
    std::ofstream(dir / "plain-file") << "x";
    fs::create_directory(dir / "a-directory");

    struct Case {
        const char* name;
        fs::path path;
    };
    const Case cases[] = {
        {"parent is a file", dir / "plain-file" / Prefs::FILE_NAME},
        {"missing parent", dir / "no" / "such" / Prefs::FILE_NAME},
        {"path is a directory", dir / "a-directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        EXPECT_FALSE(Prefs::Open(c.path.string()));
        EXPECT_TRUE(Prefs::Path().empty());
        // Must be an assertion that stops the test, since back() on an empty buffer is undefined.
        ASSERT_FALSE(Log::Buffer().empty());
        // The warning has to be the last line logged by the failed open, and has to name the path
        // that was asked for.
        EXPECT_EQ(Log::Buffer().back().level, LogLevel::Warning);
        EXPECT_NE(Log::Buffer().back().text.find(c.path.string()), std::string::npos) << Log::Buffer().back().text;
        // Writes count as successful in the fallback although they last only as long as the store
        // is open.
        EXPECT_TRUE(Prefs::SetInt("k", 4));
        EXPECT_EQ(Prefs::GetInt("k"), 4);
        Prefs::Close();
    }
    EXPECT_TRUE(fs::is_directory(dir / "a-directory"));
}

// A child process writes, maybe commits, and is killed before anything else can happen.
TEST_F(PrefsTest, ATransactionReachesTheFileWholeOrNotAtAll) {
    struct Case {
        const char* name;
        bool commitOuter;
        bool nested;
        bool kept;
    };
    // The third case is the telling one: committing a nested transaction must not make anything
    // permanent while the outer one is still open.
    const Case cases[] = {
        {"committed", true, false, true},
        {"killed before its commit", false, false, false},
        {"nested one ended, outer one not", false, true, false},
        {"nested one inside a committed one", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a file. Removing one that does not exist is not an error, which
        // covers the first round.
        fs::remove(File());
        ASSERT_TRUE(Prefs::Open(File()));
        // The starting state is money = 1 and no "step". The child changes both, so a half-written
        // transaction would leave a mix of old and new.
        Prefs::SetInt("money", 1);
        Prefs::Close();
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            Prefs::Open(File());
            auto outer = std::make_unique<Prefs::Transaction>();
            Prefs::SetInt("money", 2);
            if (c.nested) {
                // The inner transaction asks for a stronger durability than the outer one and ends
                // with this block, before the outer commit.
                Prefs::Transaction inner(Prefs::Durability::PowerSafe);
                Prefs::SetInt("step", 3);
                inner.Commit();
            } else {
                Prefs::SetInt("step", 3);
            }
            if (Prefs::GetInt("money") != 2 || Prefs::GetInt("step") != 3) {
                _exit(4); // a group reads its own writes
            }
            // Commit is called only when the case asks for it. Exit code 5 reports a commit that
            // failed.
            if (c.commitOuter && !outer->Commit()) {
                _exit(5);
            }
            // The outer transaction is still alive here and a killed process runs no destructors,
            // so only an explicit commit can have reached the file.
            raise(SIGKILL);
            _exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        ASSERT_TRUE(Prefs::Open(File()));
        // Either both changes are there, money = 2 with "step", or neither is, money = 1 without
        // it.
        EXPECT_EQ(Prefs::GetInt("money"), c.kept ? 2 : 1);
        EXPECT_EQ(Prefs::HasKey("step"), c.kept);
        Prefs::Close();
    }
}

// Another connection holds the write lock, so every write of ours fails as it would on a busy or
// failing disk.
TEST_F(PrefsTest, AFailedWriteIsReportedAndTheCacheStaysTrueToTheFile) {
    ASSERT_TRUE(Prefs::Open(File()));
    ASSERT_TRUE(Prefs::SetInt("money", 1));
    ASSERT_TRUE(Prefs::SetInt("step", 1));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write. It comes
    // after the two starting values have been stored.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Log::Clear();

    EXPECT_FALSE(Prefs::SetInt("money", 2));
    // The cached value must change only if the write succeeded; otherwise this would read 2, which
    // the file does not hold.
    EXPECT_EQ(Prefs::GetInt("money"), 1);
    EXPECT_FALSE(Prefs::DeleteKey("step"));
    EXPECT_TRUE(Prefs::HasKey("step"));
    {
        Prefs::Transaction group;
        EXPECT_FALSE(Prefs::SetInt("money", 3));
        Prefs::SetInt("new", 1);
        // Even a delete of everything inside the group has to be undone when the commit fails, so
        // "step" must be back afterwards.
        Prefs::DeleteAll();
        EXPECT_FALSE(group.Commit());
    }
    EXPECT_EQ(Prefs::GetInt("money"), 1) << "a failed group rolls the cache back";
    EXPECT_TRUE(Prefs::HasKey("step"));
    EXPECT_FALSE(Prefs::HasKey("new"));
    int warnings = 0;
    for (const LogLine& line : Log::Buffer()) {
        // The comparison adds 1 for each warning and 0 for any other line.
        warnings += line.level == LogLevel::Warning;
    }
    EXPECT_EQ(warnings, 1) << "a run of failures is reported once";
    EXPECT_TRUE(Log::Contains(File()));

    // Releases the write lock; from here on the store must recover by itself, without being
    // reopened.
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_TRUE(Prefs::SetInt("money", 4));
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(File()));
    // Reopening shows that the file agrees with what the cache reported: the late write is there,
    // and "step" was never deleted.
    EXPECT_EQ(Prefs::GetInt("money"), 4);
    EXPECT_EQ(Prefs::GetInt("step"), 1);
}

// A full disk: no file may grow past its size until the limit is lifted again.
TEST_F(PrefsTest, AFullDiskKeepsTheStoredValuesAndALaterWriteLands) {
    ASSERT_TRUE(Prefs::Open(File()));
    Prefs::SetInt("money", 1);
    Prefs::Close();
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The child inherits the parent's log buffer, so it is cleared before the messages are
        // checked.
        Log::Clear();
        if (!Prefs::Open(File()) || !Prefs::SetInt("money", 2)) {
            _exit(10);
        }
        // Exceeding the file size limit raises this signal, which ends the process by default.
        // Ignored, it lets the write fail with an error that the store can handle.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        rlimit full = limit;
        // The limit is the present size of the log, so the log cannot grow by a single byte. Only
        // the soft limit is lowered, which is why it can be raised again below.
        full.rlim_cur = static_cast<rlim_t>(fs::file_size(File() + "-wal"));
        setrlimit(RLIMIT_FSIZE, &full);
        const std::string big(20000, 'x');
        // The same write is tried twice, as a first failure must not leave a state in which the
        // second one seems to succeed. The key must not show up in the cache either.
        if (Prefs::SetString("record", big) || Prefs::SetString("record", big) || Prefs::HasKey("record")) {
            _exit(11);
        }
        // The earlier value must still be readable and the message must name the key that was not
        // written.
        if (Prefs::GetInt("money") != 2 || !Log::Contains("could not write 'record'")) {
            _exit(12);
        }
        setrlimit(RLIMIT_FSIZE, &limit);
        // The same process must be able to write again once there is room, and must say so in the
        // log.
        if (!Prefs::SetString("record", big) || !Log::Contains("takes writes again")) {
            _exit(13);
        }
        // Codes 10 to 13 tell the parent which step failed. The child leaves without closing the
        // store, so the record has to be found by the parent's own open.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(Prefs::Open(File()));
    EXPECT_EQ(Prefs::GetString("record").size(), 20000u);
    EXPECT_EQ(Prefs::GetInt("money"), 2);
}

// Runs body in a child process that cannot override file permissions; returns its exit code.
int WithoutPrivileges(const fs::path& dir, const std::function<int()>& body) {
    const uid_t nobody = 65534;
    pid_t child = fork();
    if (child == 0) {
        // Root ignores permission bits, so a root run would defeat the test. The files are handed
        // to an unprivileged user and the child then becomes that user; other users stay as they
        // are.
        if (getuid() == 0) {
            for (const auto& entry : fs::recursive_directory_iterator(dir)) {
                if (chown(entry.path().c_str(), nobody, nobody) != 0) {
                    _exit(90);
                }
            }
            // The parent folder comes from mkdtemp, which gives access to its owner only. The new
            // user needs the execute bit to pass through it.
            fs::permissions(dir.parent_path(), fs::perms::others_exec, fs::perm_options::add);
            // The iteration above covers only the contents, so the folder itself is changed here.
            // The group is switched before the user, because after setuid the process would no
            // longer have the right to do so.
            if (chown(dir.c_str(), nobody, nobody) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) {
                _exit(91);
            }
        }
        try {
            // An exception must not travel up into the test framework inside the child, where the
            // rest of the test would run a second time. It becomes exit code 92 instead.
            _exit(body());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            _exit(92);
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    // -1 stands for a child that was ended by a signal and so has no exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PrefsTest, AStoreThatCannotBeWrittenIsReadAndWrittenOnceItCanBe) {
    struct Case {
        const char* name;
        bool lockFolder; // else the file
    };
    for (const Case& c : {Case{"read-only folder", true}, Case{"read-only file", false}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        const std::string file = (dir / "data" / Prefs::FILE_NAME).string();
        ASSERT_TRUE(Prefs::Open(file));
        Prefs::SetString("Farm_SaveData", "{\"Money\":70}");
        Prefs::Close();
        // Locking the folder stops new files from being created beside the database, while locking
        // the file stops changes to the file itself.
        const fs::path locked = c.lockFolder ? dir / "data" : fs::path(file);
        // The body runs in the child, so its changes to files are seen by the parent, but its
        // changes to the store and the log in memory are not.
        const int code = WithoutPrivileges(dir / "data", [&] {
            fs::permissions(locked, c.lockFolder ? fs::perms(0555) : fs::perms(0444));
            Log::Clear();
            // Open returns false here although the stored values can still be read, so false alone
            // does not mean that the store is empty.
            if (Prefs::Open(file) || !Log::Contains("can be read but not written")) {
                return 20;
            }
            if (Prefs::GetString("Farm_SaveData") != "{\"Money\":70}") {
                return 21;
            }
            // Both writes must be refused and the old value must still be read; any one of these
            // going wrong gives code 22.
            if (Prefs::SetString("Farm_SaveData", "{\"Money\":80}") || Prefs::SetInt("Tutor", 2) ||
                Prefs::GetString("Farm_SaveData") != "{\"Money\":70}") {
                return 22;
            }
            if (!c.lockFolder) {
                // A file made writable again is taken up at the next start, not within this process.
                Prefs::Close();
                return 0;
            }
            fs::permissions(locked, fs::perms(0755));
            // No reopen takes place in between: the next write has to notice by itself that the
            // folder is writable again.
            if (!Prefs::SetString("Farm_SaveData", "{\"Money\":90}")) {
                return 23;
            }
            Prefs::Close();
            return 0;
        });
        ASSERT_EQ(code, 0);
        // The file is still read-only at this point if it was the one locked. Access is restored
        // so that the parent can open it for writing.
        fs::permissions(locked, c.lockFolder ? fs::perms(0755) : fs::perms(0644));
        ASSERT_TRUE(Prefs::Open(file));
        // The folder case ends with the 90 written after unlocking, the file case with the
        // original 70. The refused 80 must appear in neither.
        EXPECT_EQ(Prefs::GetString("Farm_SaveData"), c.lockFolder ? "{\"Money\":90}" : "{\"Money\":70}");
        EXPECT_FALSE(Prefs::HasKey("Tutor"));
        Prefs::Close();
    }
}

// Writes tables directly through SQLite, so that a test can create layouts that Prefs would not.
// One transaction spares a commit for each statement. A failed assertion leaves only this helper,
// not the calling test.
void MakeDatabase(const std::string& path, const std::vector<std::string>& statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const std::string& sql : statements) {
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

TEST_F(PrefsTest, ADamagedFileIsMovedAsideWithWhatCanBeReadKept) {
    // A store large enough to span many pages, cut in half.
    std::vector<std::string> manyRows = {
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID"};
    // Keys run from k1000 to k1399, each with 200 characters of text, so the rows alone come to
    // over 80,000 bytes.
    for (int i = 0; i < 400; ++i) {
        manyRows.push_back("INSERT INTO prefs VALUES ('k" + std::to_string(1000 + i) + "', 2, '" +
                           std::string(200, 'v') + "')");
    }
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        size_t leastKept;
        size_t mostKept;
    };
    // The last two numbers are the fewest and the most keys that may be rescued. The truncated
    // store has 400 rows, so 399 means that at least one must be lost. A table without its primary
    // key also counts as damaged, yet both of its rows are readable and must be kept.
    const Case cases[] = {
        {"not a database",
         [](const std::string& f) { std::ofstream(f) << std::string(5000, 'g') << " not a database"; }, 0, 0},
        {"truncated",
         [&](const std::string& f) {
             MakeDatabase(f, manyRows);
             fs::resize_file(f, fs::file_size(f) / 2);
         },
         0, 399},
        {"a table without the type column",
         [](const std::string& f) {
             MakeDatabase(f, {"CREATE TABLE prefs (key TEXT, value)", "INSERT INTO prefs VALUES ('Tutor', 3)"});
         },
         0, 0},
        {"a table without its key",
         [](const std::string& f) {
             MakeDatabase(f, {"CREATE TABLE prefs (key TEXT, type INTEGER, value)",
                              "INSERT INTO prefs VALUES ('Tutor', 0, 3)", "INSERT INTO prefs VALUES ('x', 2, 'y')"});
         },
         2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps files moved aside earlier out of the count below.
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        const std::string file = (dir / "data" / Prefs::FILE_NAME).string();
        c.make(file);
        // Taken before Open, to prove later that the file was moved without being changed.
        const std::string damaged = ReadAll(file);
        Log::Clear();

        EXPECT_TRUE(Prefs::Open(file)) << "a new file starts in its place";
        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(dir / "data")) {
            // rfind with position 0 can match only at the start, so this tests for a prefix. What
            // follows ".damaged-" is left open.
            if (entry.path().filename().string().rfind(std::string(Prefs::FILE_NAME) + ".damaged-", 0) == 0) {
                aside.push_back(entry.path());
            }
        }
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadAll(aside[0]), damaged) << "the damaged file is kept as it was";
        EXPECT_TRUE(Log::Contains(file)) << "the message names the file";
        EXPECT_TRUE(Log::Contains(aside[0].string())) << "and where it went";
        const size_t kept = Prefs::Keys().size();
        EXPECT_GE(kept, c.leastKept);
        EXPECT_LE(kept, c.mostKept);
        // A rescued row must carry its whole value, since a shortened text would be worse than a
        // missing key. The two named keys come from the small tables and hold other values.
        for (const PrefsEntry& e : Prefs::Keys()) {
            if (e.key != "Tutor" && e.key != "x") {
                EXPECT_EQ(e.value, PrefsValue(std::string(200, 'v'))) << e.key;
            }
        }
        EXPECT_TRUE(Prefs::SetInt("after", 1));
        Prefs::Close();

        Log::Clear();
        EXPECT_TRUE(Prefs::Open(file));
        // A second open without complaint shows that the replacement file is sound and that the
        // rescue is not repeated.
        EXPECT_FALSE(Log::Contains("damaged"));
        // The rescued keys plus "after", which proves that they were written to the new file and
        // not only held in memory.
        EXPECT_EQ(Prefs::Keys().size(), kept + 1);
        EXPECT_EQ(Prefs::GetInt("after"), 1);
        Prefs::Close();
    }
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
    // Type 0 is an integer, 1 a float and 2 a string. The values are SQL literals: 7 is an
    // integer, '7' a text and x'07' a blob. Null is accepted for a float, where it reads as NaN,
    // but not for the other two types; a float may also be stored as an integer.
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
    // Opening and closing once creates the file with its table, into which the raw rows are then
    // written while the store is closed.
    Prefs::Open(File());
    Prefs::Close();
    for (const Case& c : cases) {
        std::string error;
        ASSERT_TRUE(test::WriteRawPrefsRow(File(), c.key, c.type, c.value, error)) << error;
    }
    // Cleared just before the open, so that the messages checked below come from loading these
    // rows.
    Log::Clear();
    ASSERT_TRUE(Prefs::Open(File()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Prefs::Unreadable(c.key), c.reason);
        EXPECT_EQ(Prefs::HasKey(c.key), std::string(c.reason).empty());
        // The quotes around the key matter: without them a search for "int" would also match the
        // message about "int null". For a sound row the reason is empty, and no skipping message
        // may exist for it.
        EXPECT_EQ(Log::Contains(std::string("skipping key '") + c.key + "': " + c.reason), *c.reason != '\0');
    }
    EXPECT_EQ(Prefs::GetInt("int"), 7);
    EXPECT_EQ(Prefs::GetFloat("float from int"), 3.f);
    EXPECT_TRUE(std::isnan(Prefs::GetFloat("float nan")));
    // The caller's default comes back, as for a key that does not exist.
    EXPECT_EQ(Prefs::GetInt("int null", -1), -1);
    EXPECT_EQ(Prefs::Get("string"), std::optional<PrefsValue>(std::string("x")));
    EXPECT_EQ(Prefs::Get("int text"), std::nullopt);

    // Written again, the key is sound; deleted, it is gone from the file as well.
    Prefs::SetInt("int null", 4);
    // The key reads as absent already, but the delete must still remove its row from the file.
    Prefs::DeleteKey("unknown");
    EXPECT_EQ(Prefs::Unreadable("int null"), "");
    EXPECT_EQ(Prefs::Unreadable("unknown"), "");
    Prefs::Close();
    Log::Clear();
    ASSERT_TRUE(Prefs::Open(File()));
    EXPECT_EQ(Prefs::GetInt("int null"), 4);
    // The other bad rows are reported again on this open. Only the key that was deleted and the
    // one that was rewritten must be gone from the messages.
    EXPECT_FALSE(Log::Contains("'unknown'"));
    EXPECT_FALSE(Log::Contains("'int null'"));
}

} // namespace
} // namespace meadow
