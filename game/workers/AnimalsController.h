#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "game/workers/AnimalType.h"

#include <map>
#include <string>
#include <vector>

namespace meadow {

class AnimalBehaviour;
class AnimalsData;
class BackStacker;
class UIController;
class UpgradeDataContainer;
class UpgradeUpdater;

// Owns the scene's companions by type and gives them: activating the dog makes it follow, hands
// its back to the player's carried stack with the dog-capacity upgrade's value, records it owned
// and raises OnActivateBehaviour. An owned dog is activated again by Init at every load.
class AnimalsController : public Behaviour {
public:
    Event<AnimalType> OnActivateBehaviour;

    void Init(const std::vector<AnimalBehaviour*>& animalBehaviours, AnimalsData* animalsData, BackStacker* backStacker,
              UIController* uIController, UpgradeUpdater* upgradeUpdater, UpgradeDataContainer* upgradeDataContainer);

    void ActivateBehaviour(AnimalType type);
    // With the dog owned: the player's stack gets the dog's back and the dog-capacity value.
    void UpdateDogCapacity();
    void ShowUI(AnimalType type);
    void ShowAnimalUICreo();
    // Null when the scene has no animal of that type.
    AnimalBehaviour* GetAnimalBehaviourByType(AnimalType type) const;

    AnimalsData* animalsData() const { return _animalsData; }
    BackStacker* backStacker() const { return _backStacker; }

private:
    std::map<AnimalType, AnimalBehaviour*> _animalBehavioursMap;
    AnimalsData* _animalsData = nullptr;
    BackStacker* _backStacker = nullptr;
    UIController* _uIController = nullptr;
    UpgradeUpdater* _upgradeUpdater = nullptr;
    UpgradeDataContainer* _upgradeDataContainer = nullptr;
    Subscription _upgradeSubscription;
};

} // namespace meadow
