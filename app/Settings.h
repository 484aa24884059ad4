#pragma once

#include "app/CommandLine.h"

#include <string>
#include <vector>

namespace meadow::app {

// What the app reads from assets/settings.json.
struct Settings {
    std::vector<std::string> scenes;
    float headlessFrameTime = 1.f / 60.f;
};

// The assets folder: $MEADOW_ASSETS, else the source tree's assets/.
std::string AssetsRoot();
// The settings file of the assets folder.
std::string SettingsPath();
// False with a message naming the file and the field when the settings are unusable.
bool LoadSettings(Settings& settings, std::string& error);
// Local sinks under the data directory, or null sinks with --no-telemetry.
void ConfigureServices(const Options& options, const std::string& dataDir);

} // namespace meadow::app
