#pragma once

#include <string>

namespace meadow::app {

// What a recorded run is checked against: hashes (16 hex digits) of what made it and of where it
// ended. Two runs of the same build on the same assets, seed and inputs have equal digests.
struct RunFingerprint {
    // This program's own file.
    static std::string Build();
    // Every file under the assets folder, by relative path and bytes.
    static std::string Content(const std::string& assetsRoot);
    // The store's keys and values.
    static std::string Store();
    // A report (GameSession::ReportJson) without what names the place the run ran in.
    static std::string State(const std::string& reportJson);
};

} // namespace meadow::app
