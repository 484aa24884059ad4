#pragma once

#include <filesystem>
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
