#pragma once

#include "engine/assets/Template.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/storage/Prefs.h"
#include "game/core/SaveManager.h"
#include "game/resources/BackStacker.h"
#include "game/resources/ResourceChunk.h"
#include "game/resources/ResourcePrefabsContainer.h"
#include "game/upgrades/UpgradeData.h"
#include "game/upgrades/UpgradeDataContainer.h"
#include "game/upgrades/UpgradeUpdater.h"
#include "support/SceneFixture.h"
#include "support/SetField.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace meadow::test {

// A catalogue with half-row grass and rye and full-row milk and eggs (their project templates),
// upgrade definitions for the three stack capacities, and carriers built on demand.
class ResourcesFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The upgrade levels live in the scene's save records.
        Prefs::OpenInMemory();
        Prefs::DeleteAll();
        runtime->NewActiveScene("Farm");
        SaveManager::LoadAllData();
        // A data asset of this runtime: a rebuilt world gets a new one, as a new runtime loads anew.
        catalogue = std::make_unique<ResourcePrefabsContainer>();
        catalogue->_resources = {
            {ResourceType::GreenGrass, 1, Template::Find("GreenGrass"), 0},
            {ResourceType::Rye, 1, Template::Find("Rye"), 0},
            {ResourceType::Milk, 2, Template::Find("Milk"), 0},
            {ResourceType::Eggs, 2, Template::Find("Eggs"), 0},
        };
        playerCapacity.Type = UpgradeTypes::PlayerCapacity;
        playerCapacity.DefaultValue = 40;
        playerCapacity.ValueUpgradeStep = 4;
        workerCapacity.Type = UpgradeTypes::FirstIslandWorkerCapacity;
        workerCapacity.DefaultValue = 6;
        workerCapacity.ValueUpgradeStep = 2;
        container._upgradeDatas = {&playerCapacity, &workerCapacity};
        container.Init();
        updater.Init(&container);
    }

    // A fresh world for the next row of a table.
    void Rebuild() {
        TearDown();
        events.clear();
        SetUp();
    }

    // A carrier at the position with its anchor one unit up; initialised like the composition root does.
    BackStacker* MakeCarrier(const std::string& name = "Carrier", Vector3 position = Vec3::zero) {
        GameObject* go = Create(name);
        go->transform()->SetPosition(position);
        GameObject* anchor = Create(name + "Anchor", go);
        anchor->transform()->SetLocalPosition({0.f, 1.f, 0.f});
        auto* stacker = go->AddComponent<BackStacker>();
        stacker->SetBackpackPoint(anchor->transform());
        stacker->Init(catalogue.get(), nullptr, &updater, &container);
        return stacker;
    }

    // A bare item of unit scale at the position.
    GameObject* MakeItem(ResourceType type, Vector3 position = {3.f, 0.f, 3.f}) {
        GameObject* go = Create("Item");
        go->transform()->SetPosition(position);
        go->AddComponent<ResourceChunk>()->ResourceType = type;
        return go;
    }

    ResourceChunk* Add(BackStacker* stacker, ResourceType type, bool startRotation = true) {
        GameObject* item = MakeItem(type);
        stacker->AddResource(item, type, startRotation);
        return item->GetComponent<ResourceChunk>();
    }

    // Every event the executor raises, in order.
    std::vector<int>& Record(ITutorEventsExecutor& executor) {
        executor.OnTutorEvent.Add([this](int step) { events.push_back(step); });
        return events;
    }

    std::unique_ptr<ResourcePrefabsContainer> catalogue;
    UpgradeData playerCapacity;
    UpgradeData workerCapacity;
    UpgradeDataContainer container;
    UpgradeUpdater updater;
    std::vector<int> events;
};

} // namespace meadow::test
