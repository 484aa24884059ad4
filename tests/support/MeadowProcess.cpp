/*
 * Runs the game binary through the shell for tests and prepares the folders and edited assets such
 * runs use. A test typically holds a ScratchDir, may copy the assets into it, and passes paths
 * inside it as arguments or environment words.
 */
#include "support/MeadowProcess.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace meadow::test {

std::filesystem::path CopyAssetsWithFarm(const std::filesystem::path& dir,
                                         const std::function<bool(nlohmann::json& farm)>& edit) {
    namespace fs = std::filesystem;
    const fs::path assets = dir / "assets";
    // Existing files are not overwritten but make the copy throw, so each call needs a folder
    // without an earlier copy.
    fs::copy(MEADOW_ASSETS_DIR, assets, fs::copy_options::recursive);
    const fs::path farm = assets / "scenes" / "Farm.json";
    nlohmann::json doc = nlohmann::json::parse(std::ifstream(farm));
    if (!edit(doc)) {
        return {};
    }
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // run reads it.
    std::ofstream(farm) << doc.dump(2);
    return assets;
}

ProcessResult RunMeadowProcess(const std::string& args, const std::string& env) {
    ProcessResult r;
    const char* bin = std::getenv("MEADOW_BIN");
    // With env "A=1", args "--mute" and MEADOW_BIN unset this gives "A=1 ./meadow --mute".
    const std::string cmd = (env.empty() ? "" : env + " ") + std::string(bin ? bin : ".") + "/meadow " + args;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) {
        return r;
    }
    std::array<char, 4096> buf{};
    size_t n;
    // Reads to the end of the output before waiting in pclose, since a child facing a full pipe
    // would block.
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) {
        r.out.append(buf.data(), n);
    }
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

ScratchDir::ScratchDir(const std::string& prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    _path = std::filesystem::temp_directory_path() /
            (prefix + "-" + std::to_string(::getpid()) + "-" + (info ? info->name() : "none"));
    Reset();
}

ScratchDir::~ScratchDir() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

void ScratchDir::Reset() {
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
}

} // namespace meadow::test
