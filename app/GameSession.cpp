#include "app/GameSession.h"

#include "app/Settings.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/Prefs.h"
#include "game/core/GameSummary.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace meadow::app {

GameSession::GameSession(const Options& options) : _options(options) {}

GameSession::~GameSession() {
    Shutdown();
}

bool GameSession::Start(std::string& error) {
    _dataDir = DataDirectory::Resolve(_options.dataDir);
    // Two processes on one store would mix their records.
    if (!DataDirectory::Lock(_dataDir, error)) {
        return false;
    }
    Prefs::Open(_dataDir + "/" + Prefs::FILE_NAME);
    if (_options.newGame) {
        Prefs::DeleteAll();
    }
    ConfigureServices(_options, _dataDir);

    Settings settings;
    if (!LoadSettings(settings, error)) {
        return false;
    }
    AssetSystem::Install();
    SceneManager::SetBuildList(settings.scenes);
    Random::InitState(_options.seed);

    _runtime = std::make_unique<Runtime>();
    // The loading scene brings the objects that live for the whole run (the telemetry facade);
    // the game scene follows at once.
    if (!SceneManager::LoadScene(0, &error)) {
        return false;
    }
    if (SceneManager::sceneCountInBuildSettings() > 1 && !SceneManager::LoadScene(1, &error)) {
        return false;
    }
    return true;
}

void GameSession::Frame(float deltaTime) {
    _runtime->Frame(deltaTime);
}

void GameSession::Shutdown() {
    if (_shutDown || !_runtime) {
        return;
    }
    _shutDown = true;
    // The window may have delivered the loss already (a close is a loss of focus first).
    if (_runtime->hasFocus()) {
        _runtime->SetFocus(false);
    }
}

std::string GameSession::ReportJson() const {
    nlohmann::ordered_json report;
    nlohmann::ordered_json keys = nlohmann::ordered_json::object();
    for (const PrefsEntry& e : Prefs::Keys()) {
        std::visit([&](const auto& v) { keys[e.key] = v; }, e.value);
    }
    report["dataDir"] = _dataDir;
    report["scene"] = SceneManager::activeSceneName();
    report["simulatedSeconds"] = _runtime ? _runtime->time().time : 0.0;
    report["frames"] = _runtime ? _runtime->time().frameCount : 0;
    report["prefs"] = keys;
    nlohmann::ordered_json game = nlohmann::ordered_json::object();
    for (const auto& [name, valueText] : GameSummary::Collect()) {
        game[name] = nlohmann::ordered_json::parse(valueText, nullptr, false);
    }
    report["game"] = game;
    return report.dump(2);
}

} // namespace meadow::app
