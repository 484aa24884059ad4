/*
 * Carries one run of the game from opening its data folder to its final report, while outside
 * loops supply the frames. Open does the setup in a fixed order (data folder, store, services,
 * audio, settings, runtime, input recorder or replay, first scene) and runs one frame. After that
 * Frame steps the runtime, and FollowStart looks at the loader until either _started or
 * _startError is set. Finish stops the recording of input, shuts down, and then seals a recording
 * or checks a replay against the report.
 */
#include "app/GameSession.h"

#include "app/RunFingerprint.h"
#include "app/Settings.h"
#include "engine/assets/AssetSystem.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineFailures.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputReplay.h"
#include "engine/nav/NavSettings.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/Prefs.h"
#include "game/core/GameSummary.h"
#include "game/core/SceneLoader.h"
#include "game/ui/UIController.h"
#include "game/upgrades/UpgradeUIController.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace meadow::app {

GameSession::GameSession(const Options& options) : _options(options) {}

GameSession::~GameSession() {
    Shutdown();
    // The device closes with the session, before the window's SDL goes.
    Audio::UseSilent();
    // Set only when PrepareReplay made the folder itself, so a folder given with --data-dir is not
    // removed. The runtime is destroyed and the store closed before the files under them are
    // deleted, and the error code keeps a failed removal from throwing out of the destructor.
    if (!_scratchDir.empty()) {
        _runtime.reset();
        Prefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(_scratchDir, ec);
    }
}

bool GameSession::Start(std::string& error) {
    if (!Open(error, true)) {
        return false;
    }
    // Open has already run one frame, so with a single scene in the build list the start is
    // complete here and the loop adds none. On failure StartFailed has filled error before the
    // loop ends.
    while (!_started && !StartFailed(error)) {
        Frame(_frameTime);
    }
    return _started;
}

bool GameSession::Begin(std::string& error) {
    return Open(error, _options.headless || _options.fastStart);
}

bool GameSession::PrepareReplay(InputRecording& recording, std::string& error) {
    if (!InputRecording::Load(_options.replay, recording, error)) {
        return false;
    }
    // These overwrite the session's own copy of the options, so Open later seeds the random
    // numbers and clears the store as the recorded run did, whatever was asked for on the command
    // line.
    _options.seed = recording.seed;
    _options.newGame = recording.newGame;
    if (_options.dataDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "meadow-replay-XXXXXX").string();
        // mkdtemp replaces the six X's in place, which is why it needs the string's writable
        // buffer; afterwards pattern holds the real path of the new folder.
        if (!mkdtemp(pattern.data())) {
            error = "cannot make a folder for the replay's data under " + pattern;
            return false;
        }
        _scratchDir = _options.dataDir = pattern;
    }
    return true;
}

bool GameSession::InstallInputs(InputRecording recording, const std::string& startDigest, bool skipWaits,
                                std::string& error) {
    if (!_options.replay.empty()) {
        // Only a warning, since the replay can still run. The check has to stay above the move of
        // the recording into the replay system.
        if (recording.startDigest != startDigest) {
            Log::Warning(_options.replay + ": the recorded run started from another save than " + _dataDir +
                         " holds: the replay will not end the same");
        }
        // The runtime takes ownership of the system. _replay, like _recorder below, is a plain
        // pointer that must not be used once _runtime is gone.
        _replay = _runtime->AddSystem(std::make_unique<InputReplay>(*_runtime, std::move(recording)));
        return true;
    }
    if (_options.record.empty()) {
        return true;
    }
    InputRecording header;
    header.seed = _options.seed;
    header.build = RunFingerprint::Build();
    header.content = RunFingerprint::Content(AssetsRoot());
    header.startDigest = startDigest;
    header.newGame = _options.newGame;
    // The waits change how many frames the loading takes, so the choice is stored with the
    // recording and Open takes it back from there on a replay.
    header.fastStart = skipWaits;
    _recorder = _runtime->AddSystem(std::make_unique<InputRecorder>(*_runtime));
    return _recorder->Open(_options.record, header, error);
}

bool GameSession::Open(std::string& error, bool skipWaits) {
    InputRecording recording;
    if (!_options.replay.empty()) {
        if (!PrepareReplay(recording, error)) {
            return false;
        }
        skipWaits = recording.fastStart;
    }
    _dataDir = DataDirectory::Resolve(_options.dataDir);
    // Two processes on one store would mix their records.
    if (!DataDirectory::Lock(_dataDir, error)) {
        return false;
    }
    Prefs::Open(_dataDir + "/" + Prefs::FILE_NAME);
    // A replay of a new game starts from nothing; it never erases a save it was pointed at.
    if (!_options.replay.empty() && _options.newGame && _scratchDir.empty() && !Prefs::Keys().empty()) {
        error = _options.replay + " replays a new game, and " + _dataDir +
                " holds a save it would erase: give an empty folder with --data-dir, or none";
        return false;
    }
    if (_options.newGame) {
        Prefs::DeleteAll();
    }
    // Taken after a new game has emptied the store and before the services and the scene start, so
    // it describes exactly what the run begins with. Hashing the whole store is skipped when
    // nothing is recorded or replayed.
    const std::string startDigest = _options.record.empty() && _options.replay.empty() ? "" : RunFingerprint::Store();
    ConfigureServices(_options, _dataDir);
    ConfigureAudio();

    Settings settings;
    if (!LoadSettings(settings, error)) {
        return false;
    }
    // The game cannot run on fallback layers: a broken physics or navigation section stops it here.
    PhysicsSettings physics;
    if (!physics.LoadFile(SettingsPath(), error, true)) {
        return false;
    }
    NavSettings navigation;
    if (!navigation.LoadFile(SettingsPath(), physics, error)) {
        return false;
    }
    // Both sections are put into effect only after both have loaded, so an error in the navigation
    // section leaves neither current. Physics loads first because the navigation settings are read
    // against it.
    PhysicsSettings::SetCurrent(physics);
    NavSettings::SetCurrent(navigation);
    Random::InitState(_options.seed);
    _runtime = std::make_unique<Runtime>();
    // Before the first frame, and before the bot's feed, so that a recording sees every input.
    if (!InstallInputs(std::move(recording), startDigest, skipWaits, error)) {
        return false;
    }
    AssetSystem::Install();
    SceneManager::SetBuildList(settings.scenes);
    _frameTime = settings.headlessFrameTime;
    // The loading scene brings the objects that live for the whole run (the telemetry facade) and
    // the loader, which brings in the game scene over the next frames.
    SceneLoader::SetSkipWaits(skipWaits);
    // FollowStart treats any failure on this list as a failed start, so entries from before this
    // session must be gone before the first scene creates routines.
    RoutineFailures::Clear();
    if (!SceneManager::LoadScene(0, &error)) {
        return false;
    }
    // Goes through the session's Frame, not the runtime's, so a replay supplies its own input and
    // frame time from the very first frame.
    Frame(_frameTime);
    return !StartFailed(error);
}

void GameSession::OpenUpgrades(UpgradeGroupType tab) {
    auto* ui = FindObjectOfType<UIController>();
    auto* panel = ui ? ui->GetPanel<UpgradeUIController>() : nullptr;
    if (!panel) {
        Log::Warning("--open-upgrades: the scene has no upgrade panel");
        return;
    }
    ui->EnablePanel(UIController::UIPanelType::Upgrades);
    panel->SwitchPanel(tab);
}

void GameSession::ConfigureAudio() {
    // Headless runs are silent by construction: no device is asked for.
    if (_options.headless || _options.mute) {
        Audio::UseSilent();
        return;
    }
    std::string reason;
    // Not having a sound device does not fail the start; the reason is logged and the session goes
    // on.
    if (!Audio::UseDevice(reason)) {
        Log::Warning("no sound device (" + reason + "): playing silently");
    }
}

void GameSession::Frame(float deltaTime) {
    // The replay is prepared before the runtime steps, and its recorded frame time replaces the
    // caller's, so simulated time advances as it did in the recording however fast this loop runs.
    if (_replay) {
        _replay->BeforeFrame();
        deltaTime = _replay->FrameTime();
    }
    _runtime->Frame(deltaTime);
    if (!_started && _startError.empty()) {
        FollowStart();
    }
}

// Decides whether the start is done, failed or still going on; returning with neither _started nor
// _startError set means still going on. It can run twice for the same frame, once from Frame and
// once from StartFailed, so it must not count its own calls.
void GameSession::FollowStart() {
    // A routine that ends with an exception before the game scene is put together leaves the game
    // half made, so the start fails.
    if (RoutineFailures::Any()) {
        _startError = "the game failed to start: " + RoutineFailures::First();
        return;
    }
    if (SceneManager::sceneCountInBuildSettings() < 2) {
        _started = true; // nothing to load
        return;
    }
    SceneLoader* loader = SceneLoader::Instance();
    if (!loader) {
        _startError = "the game failed to start: the loading scene " + SceneManager::buildList().front() +
                      " has no SceneLoader, so the game scene is never loaded";
        return;
    }
    if (std::string failed = loader->error(); !failed.empty()) {
        _startError = "the game failed to start: " + failed;
        return;
    }
    if (!loader->activated()) {
        return;
    }
    // The game scene became active at the end of one frame; its loading frame is the next.
    const uint64_t frame = _runtime->time().frameCount;
    // Comparing frame counts makes repeated calls harmless. If activation is first seen at frame
    // 40, a second call in that frame finds 40 > 40 false and waits; at frame 41 the loading frame
    // has run and the start is done.
    if (_activatedAt == 0) {
        _activatedAt = frame;
        _startSeconds = _runtime->time().time;
    } else if (frame > _activatedAt) {
        _started = true;
        if (!_options.openUpgrades.empty()) {
            OpenUpgrades(_options.openUpgrades == "workers" ? UpgradeGroupType::Worker : UpgradeGroupType::Player);
        }
    }
}

bool GameSession::StartFailed(std::string& error) {
    // Once an outcome is set it stays: neither this method nor Frame follows the start again, so a
    // routine that fails later in play is not reported as a failed start.
    if (!_started && _startError.empty()) {
        FollowStart();
    }
    if (_startError.empty()) {
        return false;
    }
    error = _startError;
    return true;
}

void GameSession::Shutdown() {
    // Finish calls this and the destructor calls it again, so the flag lets only the first call
    // act. The runtime stays alive afterwards because Finish still reads the report from it.
    if (_shutDown || !_runtime) {
        return;
    }
    _shutDown = true;
    // The window may have delivered the loss already (a close is a loss of focus first).
    if (_runtime->hasFocus()) {
        _runtime->SetFocus(false);
    }
}

bool GameSession::ReplayFinished() const {
    return _replay && _replay->Finished();
}

bool GameSession::Finish(std::string& report, std::string& problem) {
    if (_recorder) {
        // Comes before Shutdown, so that the loss of focus sent there is not taken for an input of
        // the run.
        _recorder->StopListening();
    }
    Shutdown();
    // Built after Shutdown, so it includes the records written on loss of focus.
    report = ReportJson();
    problem.clear();
    if (!_runtime) {
        return true;
    }
    const uint64_t frames = _runtime->time().frameCount;
    if (_recorder) {
        _recorder->Finish(frames, RunFingerprint::State(report));
    }
    if (!_replay) {
        return true;
    }
    const InputRecording& recorded = _replay->recording();
    // End states are comparable only at the same length: a replay that quit at frame 900 of 1200
    // fails here, before any digest is compared.
    if (frames < recorded.frames) {
        problem = "the replay of " + _options.replay + " stopped at frame " + std::to_string(frames) + " of " +
                  std::to_string(recorded.frames);
        return false;
    }
    if (RunFingerprint::State(report) == recorded.endDigest) {
        return true;
    }
    problem = "the replay of " + _options.replay + " did not end in the recorded state";
    // The program and the assets are hashed only after a mismatch, since that reads all their
    // files. The result only words the explanation; the replay has failed either way.
    const std::string build = RunFingerprint::Build();
    const std::string content = RunFingerprint::Content(AssetsRoot());
    if (build != recorded.build || content != recorded.content) {
        problem += ": it was recorded by another build or with other assets (program " + recorded.build + ", now " +
                   build + "; assets " + recorded.content + ", now " + content + ")";
    } else {
        problem += " although the program and the assets are the ones it was recorded with";
    }
    return false;
}

size_t GameSession::LiveObjectCount() const {
    size_t count = 0;
    if (_runtime) {
        for (Scene* scene : _runtime->loadedScenes()) {
            scene->Visit([&count](GameObject* go) {
                count += go->IsAlive() ? 1 : 0;
                return true;
            });
        }
    }
    return count;
}

// RunFingerprint::State hashes this text without dataDir, so adding, renaming or reordering any
// other field changes the digest, and existing recordings no longer match at their end.
std::string GameSession::ReportJson() const {
    nlohmann::ordered_json report;
    nlohmann::ordered_json keys = nlohmann::ordered_json::object();
    // The keys come sorted and unique, so they are appended as they are: operator[] would search
    // the whole object for every key, seconds for tens of thousands of keys.
    const std::vector<PrefsEntry> entries = Prefs::Keys();
    auto& members =
        static_cast<nlohmann::ordered_json::object_t::Container&>(keys.get_ref<nlohmann::ordered_json::object_t&>());
    members.reserve(entries.size());
    for (const PrefsEntry& e : entries) {
        std::visit([&](const auto& v) { members.emplace_back(e.key, v); }, e.value);
    }
    report["dataDir"] = _dataDir;
    report["scene"] = SceneManager::activeSceneName();
    report["simulatedSeconds"] = _runtime ? _runtime->time().time : 0.0;
    report["frames"] = _runtime ? _runtime->time().frameCount : 0;
    report["startSeconds"] = _startSeconds;
    report["liveObjects"] = LiveObjectCount();
    report["prefs"] = keys;
    nlohmann::ordered_json game = nlohmann::ordered_json::object();
    for (const auto& [name, valueText] : GameSummary::Collect()) {
        // Parsing with exceptions off turns a malformed summary text into a discarded value
        // instead of throwing while the report is built.
        game[name] = nlohmann::ordered_json::parse(valueText, nullptr, false);
    }
    report["game"] = game;
    return report.dump(2);
}

} // namespace meadow::app
