#pragma once

#include "app/CommandLine.h"
#include "game/upgrades/UpgradeGroupType.h"

#include <memory>
#include <string>

namespace meadow {
class Runtime;
}

namespace meadow::app {

// Everything a run of the game needs around the runtime: the data directory, the persistent
// store, the services, the build list and the first scene. Shared by the window and headless loops.
class GameSession {
public:
    explicit GameSession(const Options& options);
    ~GameSession();

    // Loads the first scenes and runs the loading frame, the first frame of the run. False with a
    // message when the game cannot start: a broken scene file, or a routine that ended with an
    // exception in the loading frame.
    bool Start(std::string& error);
    void Frame(float deltaTime);
    // Loss of focus first, so that every record is written, then the scene is torn down.
    void Shutdown();

    Runtime& runtime() { return *_runtime; }
    const std::string& dataDir() const { return _dataDir; }
    // The stored keys and a summary: the run's time and frames, the live objects of the loaded
    // scenes and the game's own summary.
    std::string ReportJson() const;
    // Objects of the loaded scenes not yet destroyed.
    size_t LiveObjectCount() const;

private:
    void OpenUpgrades(UpgradeGroupType tab);
    void ConfigureAudio();

    Options _options;
    std::string _dataDir;
    std::unique_ptr<Runtime> _runtime;
    bool _shutDown = false;
};

} // namespace meadow::app
