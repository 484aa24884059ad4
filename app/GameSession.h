#pragma once

#include "app/CommandLine.h"
#include "engine/input/InputRecording.h"
#include "game/upgrades/UpgradeGroupType.h"

#include <cstdint>
#include <memory>
#include <string>

namespace meadow {
class InputRecorder;
class InputReplay;
class Runtime;
} // namespace meadow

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
    // One frame; a replay gives its inputs and its recorded frame time instead.
    void Frame(float deltaTime);
    // Loss of focus first, so that every record is written, then the scene is torn down.
    void Shutdown();
    // Shuts down and returns the report in `report`. A recording gets its end line with the final
    // state's digest; a replay is compared with it: false with what differs when the replay did not
    // end in the recorded state (or stopped before its last frame).
    bool Finish(std::string& report, std::string& problem);

    // Set once Begin or Start has loaded the recording of --replay.
    InputReplay* replay() { return _replay; }
    // A replay that has run all its frames.
    bool ReplayFinished() const;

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
    // --replay: loads the recording and takes the seed and the start from it; a replay without
    // --data-dir runs on a fresh folder of its own.
    bool PrepareReplay(InputRecording& recording, std::string& error);
    bool InstallInputs(InputRecording recording, const std::string& startDigest, bool skipWaits, std::string& error);
    void FollowStart();

    InputRecorder* _recorder = nullptr;
    InputReplay* _replay = nullptr;
    // The folder a replay made for itself, removed with the session.
    std::string _scratchDir;
};

} // namespace meadow::app
