#pragma once

#include "app/CommandLine.h"
#include "game/upgrades/UpgradeGroupType.h"

#include <cstdint>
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

    // Opens the loading scene, runs frames of the headless frame time while its loader builds the
    // game scene, and returns once the game scene has run its loading frame. No minimum time of
    // the bar is waited for. False with a message when the game cannot start: a broken scene
    // file, or a routine that ended with an exception before the game scene's loading frame ended.
    bool Start(std::string& error);
    // Only opens the loading scene and runs the first frame, for a window that shows the loading:
    // the game scene comes with later frames (with the bar's minimum time unless options ask for a
    // fast start), and StartFailed tells when it cannot.
    bool Begin(std::string& error);
    // True with the message once the start failed; false while it goes on and once it is done.
    // Follows the start itself, so a loop that steps the runtime directly asks it after each frame.
    bool StartFailed(std::string& error);
    // The game scene has run its loading frame.
    bool started() const { return _started; }
    void Frame(float deltaTime);
    // Loss of focus first, so that every record is written, then the scene is torn down.
    void Shutdown();

    Runtime& runtime() { return *_runtime; }
    const std::string& dataDir() const { return _dataDir; }
    // The stored keys and a summary: the run's time and frames, the time its start took, the live objects of the loaded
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
    bool _started = false;
    // The frame count when the game scene became active; 0 before.
    uint64_t _activatedAt = 0;
    std::string _startError;
    // Simulated seconds before the game scene's loading frame: the loading, which is not play.
    double _startSeconds = 0.0;
    float _frameTime = 1.f / 60.f;

    bool Open(std::string& error, bool skipWaits);
    void FollowStart();
};

} // namespace meadow::app
