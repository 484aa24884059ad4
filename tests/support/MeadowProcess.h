#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>

namespace meadow::test {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
};

// Runs the meadow binary of this build ($MEADOW_BIN/meadow) with the given arguments through the
// shell (so they may redirect stderr themselves) and collects its standard output. env holds
// NAME=value words for this run only.
ProcessResult RunMeadowProcess(const std::string& args, const std::string& env = "");

// A copy of the project's assets in dir/assets whose scenes/Farm.json `edit` changes, for a run with
// MEADOW_ASSETS set to it. Returns the copy's folder, or an empty path when `edit` found nothing
// to change (it returns false).
std::filesystem::path CopyAssetsWithFarm(const std::filesystem::path& dir,
                                         const std::function<bool(nlohmann::json& farm)>& edit);

// A fresh folder named after the current test, removed again when it goes out of scope.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return _path; }
    // Empties the folder for the next row of a table.
    void Reset();

private:
    std::filesystem::path _path;
};

} // namespace meadow::test
