#pragma once

#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

#include <memory>
#include <vector>

namespace meadow {

class AnimalsController;
class AnimalsData;
class ArrowController;
class BackStacker;
class Builder;
class GlobalTimer;
class PlayerController;
class ResourceChunkFactory;
class ResourcePrefabsContainer;
class ReviewActivator;
class Tutor;
class UIController;
class UpgradeBlockerStatus;
class UpgradeDataContainer;
class UpgradeUpdater;
class WorkerController;
class WorkersFactory;

// The composition root of a game scene: loads the save records, creates the shared plain objects
// and initialises the scene's components in one fixed order within one frame; then keeps the money
// record saved every second and writes every record when the app loses focus.
class Startup : public Behaviour {
public:
    Startup();
    ~Startup() override;

    void Fields(FieldVisitor& f) override;
    void Start() override;
    void OnApplicationFocus(bool hasFocus) override;

    // True once the loading frame has run.
    bool isLoaded() const { return _loaded; }
    GlobalTimer* globalTimer() const { return _globalTimer; }
    ResourceChunkFactory* resourceChunkFactory() const { return _resourceChunkFactory.get(); }
    UpgradeUpdater* upgradeUpdater() const { return _upgradeUpdater.get(); }
    UpgradeBlockerStatus* upgradeBlockerStatus() const { return _upgradeBlockerStatus.get(); }
    ResourcePrefabsContainer* resourcePrefabsContainer() const { return _resourcePrefabsContainer; }
    UpgradeDataContainer* upgradeDataContainer() const { return _upgradeDataContainer; }
    UIController* uIController() const { return _uIController; }
    AnimalsController* animalsController() const { return _animalsController; }
    Tutor* tutor() const { return _tutor; }
    // Every purchase zone of the scene, inactive ones included, in scene order.
    const std::vector<Builder*>& builders() const { return _builders; }
    WorkersFactory* workersFactory() const { return _workersFactory; }

    // For scenes built in code; a file sets them through Fields.
    void SetDataAssets(ResourcePrefabsContainer* resourcePrefabsContainer, UpgradeDataContainer* upgradeDataContainer);

    // Hands a carried stack the shared objects: every stack of the scene at loading, and a
    // worker's stack whenever the worker is spawned later.
    void InitBackStacker(BackStacker* backStacker);

    static constexpr int TARGET_FRAME_RATE = 300;
    static constexpr float SAVE_INTERVAL = 1.f;

private:
    Routine Loading();
    Routine SaveRoutine();

    // The loading frame. The order is the contract between the components: each may rely on
    // everything initialised before it and on nothing after it.
    void RunLoadingSteps();
    void LoadRecords();
    void InitSound();
    void AddGlobalTimer();
    void EnsureEventSystem();
    void CreateChunkFactory();
    void InitUpgradeDefinitions();
    void CreateUpgradeUpdater();
    void CreateUpgradeBlockers();
    void InitPanels();
    void InitUpgradePanel();
    void InitBackStackers();
    void InitPlayer();
    void InitCameraRig();
    void InitShop();
    void InitAnimals();
    void InitRestaurants();
    void InitFields();
    void InitTaskPanel();
    void InitArrow();
    void InitTutor();
    void FindBuilders();
    void FindAnimals();
    void InitBuilders();
    void InitAnimalTriggers();
    void InitCheckpoints();
    void InitTractors();
    void InitWorkers();
    void InitBuildOrder();
    void InitReview();

    ResourcePrefabsContainer* _resourcePrefabsContainer = nullptr;
    UpgradeDataContainer* _upgradeDataContainer = nullptr;
    AnimalsData* _animalsData = nullptr;
    Template _eventSystemTemplate;
    int _timeBeforeShowingReviewPanel = 300;

    std::unique_ptr<ResourceChunkFactory> _resourceChunkFactory;
    std::unique_ptr<UpgradeUpdater> _upgradeUpdater;
    std::unique_ptr<UpgradeBlockerStatus> _upgradeBlockerStatus;
    std::unique_ptr<ReviewActivator> _reviewActivator;
    GlobalTimer* _globalTimer = nullptr;
    PlayerController* _playerController = nullptr;
    UIController* _uIController = nullptr;
    AnimalsController* _animalsController = nullptr;
    Tutor* _tutor = nullptr;
    std::vector<Builder*> _builders;
    ArrowController* _arrowController = nullptr;
    WorkersFactory* _workersFactory = nullptr;
    std::unique_ptr<WorkerController> _workerController;
    bool _loaded = false;
};

} // namespace meadow
