#include "game/core/Startup.h"

#include "engine/assets/Instantiate.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FloatingJoystick.h"
#include "game/audio/SoundBank.h"
#include "game/audio/SoundSetting.h"
#include "game/construction/Builder.h"
#include "game/construction/BuildersOrderController.h"
#include "game/core/GlobalTimer.h"
#include "game/core/ReviewActivator.h"
#include "game/core/SaveManager.h"
#include "game/fields/Field.h"
#include "game/player/CameraMovement.h"
#include "game/player/CheckpointController.h"
#include "game/player/PlayerController.h"
#include "game/player/Tractor.h"
#include "game/resources/BackStacker.h"
#include "game/resources/ResourceChunkFactory.h"
#include "game/resources/ResourcePrefabsContainer.h"
#include "game/restaurant/RestaurantStartup.h"
#include "game/restaurant/Shop.h"
#include "game/restaurant/VisitiorStartup.h"
#include "game/tutorial/ArrowController.h"
#include "game/tutorial/Tutor.h"
#include "game/tutorial/TutorUIPanel.h"
#include "game/ui/IngamePanel.h"
#include "game/ui/UIController.h"
#include "game/upgrades/UpgradeBlockerStatus.h"
#include "game/upgrades/UpgradeDataContainer.h"
#include "game/upgrades/UpgradeUIController.h"
#include "game/upgrades/UpgradeUpdater.h"
#include "game/upgrades/UpgradesPanelCreator.h"
#include "game/workers/AnimalBehaviour.h"
#include "game/workers/AnimalTrigger.h"
#include "game/workers/AnimalsController.h"
#include "game/workers/AnimalsData.h"
#include "game/workers/WorkerController.h"
#include "game/workers/WorkersFactory.h"

namespace meadow {

MEADOW_COMPONENT(Startup);

Startup::Startup() = default;
Startup::~Startup() = default;

void Startup::Fields(FieldVisitor& f) {
    f("_resourcePrefabsContainer", _resourcePrefabsContainer);
    f("_animalsData", _animalsData);
    f("_upgradeDataContainer", _upgradeDataContainer);
    f("_eventSystemTemplate", _eventSystemTemplate);
    f("_timeBeforeShowingReviewPanel", _timeBeforeShowingReviewPanel, Range(0.0, 100000.0));
}

void Startup::SetDataAssets(ResourcePrefabsContainer* resourcePrefabsContainer,
                            UpgradeDataContainer* upgradeDataContainer) {
    _resourcePrefabsContainer = resourcePrefabsContainer;
    _upgradeDataContainer = upgradeDataContainer;
}

void Startup::Start() {
    Time::SetTargetFrameRate(TARGET_FRAME_RATE);
    StartRoutine(Loading());
}

Routine Startup::Loading() {
    RunLoadingSteps();
    co_await NextFrame{};
    StartRoutine(SaveRoutine());
}

Routine Startup::SaveRoutine() {
    while (true) {
        {
            // The play time rides along, so a killed process loses at most a second of it.
            Prefs::Transaction group;
            SaveManager::SaveData();
            if (_globalTimer) {
                _globalTimer->Save();
            }
        }
        co_await WaitSeconds{SAVE_INTERVAL};
    }
}

void Startup::OnApplicationFocus(bool hasFocus) {
    // Before loading the live records are another scene's or blank: writing them would lose the save.
    if (!hasFocus && _loaded) {
        Prefs::Transaction group(Prefs::Durability::PowerSafe);
        SaveManager::SaveAllDatas();
        if (_globalTimer) {
            _globalTimer->Save();
        }
    }
}

void Startup::RunLoadingSteps() {
    LoadRecords();
    InitSound();
    AddGlobalTimer();
    EnsureEventSystem();
    CreateChunkFactory();
    InitUpgradeDefinitions();
    CreateUpgradeUpdater();
    FindBuilders();
    FindAnimals();
    CreateUpgradeBlockers();
    InitPanels();
    InitUpgradePanel();
    InitBackStackers();
    InitPlayer();
    InitCameraRig();
    InitShop();
    InitAnimals();
    InitRestaurants();
    InitFields();
    InitBuilders();
    InitAnimalTriggers();
    InitCheckpoints();
    InitTractors();
    InitWorkers();
    InitTaskPanel();
    InitArrow();
    InitTutor();
    InitBuildOrder();
    InitReview();
    _loaded = true;
}

void Startup::LoadRecords() {
    SaveManager::LoadAllData();
}

// Right after the records, before anything can play: the clips, the player's sound setting, the
// listener on the main camera and the ambient loop, which lives and dies with this scene.
void Startup::InitSound() {
    SoundBank::Load();
    SoundSetting::Apply();
    if (Camera* camera = Camera::main()) {
        if (!camera->GetComponent<AudioListener>()) {
            camera->gameObject()->AddComponent<AudioListener>();
        }
    }
    if (!GetComponent<AudioSource>()) {
        AudioSource* ambience = gameObject()->AddComponent<AudioSource>();
        ambience->Configure(SoundBank::Name(GameSound::Ambient), 1.f, true, true, false);
        ambience->Play();
    }
}

void Startup::AddGlobalTimer() {
    _globalTimer = gameObject()->AddComponent<GlobalTimer>();
    _globalTimer->Init();
}

void Startup::EnsureEventSystem() {
    if (FindObjectOfType<EventSystem>()) {
        return;
    }
    if (_eventSystemTemplate) {
        Instantiate(_eventSystemTemplate);
        return;
    }
    // Without a template a bare event system still lets the panels take pointer presses.
    GameObject* go = gameObject()->scene()->CreateGameObject("EventSystem");
    go->AddComponent<EventSystem>();
}

void Startup::CreateChunkFactory() {
    _resourceChunkFactory = std::make_unique<ResourceChunkFactory>();
    _resourceChunkFactory->Init(_resourcePrefabsContainer);
}

void Startup::InitUpgradeDefinitions() {
    if (_upgradeDataContainer) {
        _upgradeDataContainer->Init();
    } else {
        Log::Error("Startup: no _upgradeDataContainer");
    }
}

void Startup::CreateUpgradeUpdater() {
    _upgradeUpdater = std::make_unique<UpgradeUpdater>();
}

// Step 8: before the panels, which read it, and subscribed to every builder before the build order
// rebuilds the saved constructions.
void Startup::CreateUpgradeBlockers() {
    _upgradeBlockerStatus = std::make_unique<UpgradeBlockerStatus>();
    _upgradeBlockerStatus->Init(_animalsController, _builders);
}

// Step 9: every panel is initialised and the in-game panel shown before anyone asks for a panel.
// The panels get the companion controller (initialised at step 16) and the upgrade blockers.
void Startup::InitPanels() {
    _uIController = FindObjectOfType<UIController>();
    if (_uIController) {
        _uIController->Init(_animalsController, _upgradeBlockerStatus.get());
    }
}

// Step 10: the cells are made from the definitions, then handed to the panel.
void Startup::InitUpgradePanel() {
    _upgradeUpdater->Init(_upgradeDataContainer);
    auto* creator = FindObjectOfType<UpgradesPanelCreator>();
    if (creator) {
        creator->Init(_upgradeDataContainer);
    }
    if (auto* panel = _uIController ? _uIController->GetPanel<UpgradeUIController>() : nullptr) {
        panel->Init(creator, _upgradeDataContainer, _upgradeUpdater.get());
    }
}

void Startup::InitBackStacker(BackStacker* backStacker) {
    backStacker->Init(_resourcePrefabsContainer, _resourceChunkFactory.get(), _upgradeUpdater.get(),
                      _upgradeDataContainer);
}

// Step 11: every active carried stack, once the upgrade values are known.
void Startup::InitBackStackers() {
    for (BackStacker* backStacker : FindObjectsOfType<BackStacker>()) {
        InitBackStacker(backStacker);
    }
}

// Step 12: after the carried stacks, before the camera rig.
void Startup::InitPlayer() {
    _playerController = FindObjectOfType<PlayerController>();
    if (!_playerController) {
        return;
    }
    _playerController->Init(FindObjectOfType<FloatingJoystick>(), Camera::main(), _uIController, _upgradeUpdater.get(),
                            _upgradeDataContainer);
}

// Step 13: right after the player.
void Startup::InitCameraRig() {
    if (auto* cameraMovement = FindObjectOfType<CameraMovement>()) {
        cameraMovement->Init(_playerController);
    }
}

// Step 14: a scene without a shop skips it.
void Startup::InitShop() {
    if (auto* shop = FindObjectOfType<Shop>()) {
        shop->Init(_resourcePrefabsContainer, _playerController, _uIController);
    }
}

// Step 16: after the camera rig, before the restaurants. An owned dog follows from here on, and
// the player's stack has its back.
void Startup::InitAnimals() {
    if (!_animalsController) {
        return;
    }
    BackStacker* playerStack = _playerController ? _playerController->GetComponent<BackStacker>() : nullptr;
    _animalsController->Init(FindObjectsOfType<AnimalBehaviour>(), _animalsData, playerStack, _uIController,
                             _upgradeUpdater.get(), _upgradeDataContainer);
}

// Step 17: the milkshake restaurants first, then the others; each wires the parts under it.
void Startup::InitRestaurants() {
    for (VisitiorStartup* restaurant : FindObjectsOfType<VisitiorStartup>()) {
        restaurant->Init(_resourcePrefabsContainer, _resourceChunkFactory.get(), _playerController, _uIController);
    }
    for (RestaurantStartup* restaurant : FindObjectsOfType<RestaurantStartup>()) {
        restaurant->Init(_resourcePrefabsContainer, _resourceChunkFactory.get(), _playerController, _uIController);
    }
}

// Step 18: every active field, before the purchase zones.
void Startup::InitFields() {
    for (Field* field : FindObjectsOfType<Field>()) {
        field->Init(_resourceChunkFactory.get());
    }
}

// Step 20: after the purchase zones. A zone whose animal is owned removes itself.
void Startup::InitAnimalTriggers() {
    auto* cameraMovement = FindObjectOfType<CameraMovement>();
    for (AnimalTrigger* trigger : FindObjectsOfType<AnimalTrigger>()) {
        trigger->Init(_animalsController, cameraMovement);
    }
}

// Step 21: every active checkpoint subscribes to its volumes before the tractors are handed over.
void Startup::InitCheckpoints() {
    for (CheckpointController* checkpoint : FindObjectsOfType<CheckpointController>()) {
        checkpoint->Init(_uIController, _animalsController);
    }
}

// Step 22: every active tractor gets the joystick, the camera's node and the player, parked.
void Startup::InitTractors() {
    Camera* camera = Camera::main();
    auto* joystick = FindObjectOfType<FloatingJoystick>();
    for (Tractor* tractor : FindObjectsOfType<Tractor>()) {
        tractor->Init(joystick, camera ? camera->transform() : nullptr, _playerController);
    }
}

// Step 24: the task panel subscribes to the tutor before the tutor raises its first task.
void Startup::InitTaskPanel() {
    _tutor = FindObjectOfType<Tutor>();
    _arrowController = FindObjectOfType<ArrowController>();
    IngamePanel* ingame = _uIController ? _uIController->GetPanel<IngamePanel>() : nullptr;
    TutorUIPanel* taskPanel = ingame ? ingame->GetTutorPanel() : nullptr;
    if (!taskPanel) {
        return;
    }
    Camera* camera = Camera::main();
    CameraMovement* rig = camera ? camera->GetComponent<CameraMovement>() : nullptr;
    taskPanel->Init(rig, _tutor, _uIController);
}

// Step 25.
void Startup::InitArrow() {
    if (_arrowController) {
        _arrowController->Init();
    }
}

// Step 26: after the task panel and the arrow, before the build order reads the step.
void Startup::InitTutor() {
    if (_tutor) {
        _tutor->Init(_arrowController, _uIController);
    }
}

// Part of the searches of step 7: the blocker status, the worker controller and the build order
// share this list, so it is taken once, before any of them.
void Startup::FindBuilders() {
    _workersFactory = FindObjectOfType<WorkersFactory>();
    _builders = FindObjectsOfType<Builder>(true);
    _workerController = std::make_unique<WorkerController>();
}

// Step 19: every zone, also those whose object is hidden at load, after the fields.
void Startup::InitBuilders() {
    for (Builder* builder : _builders) {
        builder->Init(_resourceChunkFactory.get(), _uIController);
    }
}

// The searches of step 7 for the companions: the controller reaches the panels at step 9.
void Startup::FindAnimals() {
    _animalsController = FindObjectOfType<AnimalsController>();
}

// Step 23: after every zone is initialised and before the build order rebuilds the saved ones,
// whose OnBuilt then spawns the workers bought before, exactly as a purchase does.
void Startup::InitWorkers() {
    _workerController->Init(_workersFactory, _builders);
    if (_workersFactory) {
        _workersFactory->Init(this, _builders, _upgradeUpdater.get(), _upgradeDataContainer);
    }
}

// Step 27: the last initialisation. It reads the tutor's step (step 26), offers the zones and
// rebuilds the saved constructions, whose OnBuilt reaches everyone initialised before.
void Startup::InitBuildOrder() {
    if (auto* order = FindObjectOfType<BuildersOrderController>()) {
        order->Init(_builders, _tutor);
    }
}

// Step 28: the review prompt counts the play time of this scene start and waits for a moment
// when no other panel is open.
void Startup::InitReview() {
    _reviewActivator = std::make_unique<ReviewActivator>();
    _reviewActivator->Init(this, _uIController, _timeBeforeShowingReviewPanel);
}

} // namespace meadow
