/*
 * Checks which data directory is chosen and what happens when it has to be created. The first test
 * compares the path picked from a flag and two environment variables; the second makes a real
 * directory under a temporary root and then provokes a failure. Both change the process
 * environment through ScopedEnv, which restores it at scope end.
 */
#include "engine/storage/DataDirectory.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace meadow {
namespace {

namespace fs = std::filesystem;

// Saves the old value at construction and puts it back at destruction. A null value unsets the
// variable for the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) {
            _old = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (_old) {
            setenv(_name, _old->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }

private:
    const char* _name;
    // Empty means the variable did not exist, which is not the same as existing with an empty
    // value.
    std::optional<std::string> _old;
};

TEST(DataDirectory, ChoosesFlagThenXdgThenHome) {
    struct Case {
        const char* name;
        std::string flag;
        const char* xdg;
        std::string expected;
    };
    const Case cases[] = {
        {"flag wins", "/d/flag", "/x", "/d/flag"},
        {"xdg", "", "/x/data", "/x/data/meadow"},
        {"relative xdg is ignored", "", "rel/data", "/h/.local/share/meadow"},
        {"empty xdg", "", "", "/h/.local/share/meadow"},
        {"no xdg", "", nullptr, "/h/.local/share/meadow"},
    };
    ScopedEnv home("HOME", "/h");
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(DataDirectory::Locate(c.flag), c.expected) << c.name;
    }
}

TEST(DataDirectory, ResolveCreatesTheDirectoryOrWarns) {
    std::string pattern = (fs::temp_directory_path() / "meadow-dir-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path root = pattern;

    ScopedEnv xdg("XDG_DATA_HOME", (root / "xdg").c_str());
    std::string dir = DataDirectory::Resolve();
    EXPECT_EQ(dir, (root / "xdg" / "meadow").string());
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(DataDirectory::Resolve(), dir);

    // A regular file as the parent makes creation fail whoever runs the test, root included.
    std::ofstream(root / "file") << "x";
    Log::SetEcho(false);
    Log::Clear();
    std::string blocked = (root / "file" / "meadow").string();
    EXPECT_EQ(DataDirectory::Resolve(blocked), blocked);
    EXPECT_TRUE(Log::Contains("cannot create '" + blocked + "'"));
    Log::SetEcho(true);
    fs::remove_all(root);
}

} // namespace
} // namespace meadow
