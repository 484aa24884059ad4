#pragma once

#include "engine/assets/Template.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/storage/Prefs.h"
#include "game/core/SaveManager.h"
#include "game/fields/Field.h"
#include "game/fields/FieldTrigger.h"
#include "game/fields/GrassCutter.h"
#include "game/fields/ICuttingWorker.h"
#include "game/fields/ITractorSeat.h"
#include "game/resources/BackStacker.h"
#include "game/resources/ResourceChunkFactory.h"
#include "game/resources/ResourcePrefabsContainer.h"
#include "game/upgrades/UpgradeData.h"
#include "game/upgrades/UpgradeDataContainer.h"
#include "game/upgrades/UpgradeUpdater.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace meadow::test {

// Stands in for a grass worker: remembers what the cutter told it.
class FakeWorker : public Component, public ICuttingWorker {
public:
    void SetActiveCutting(bool value) override { calls.push_back(value); }
    std::vector<bool> calls;
};

// Stands in for a tractor: the player sits in it or not.
class FakeTractor : public Component, public ITractorSeat {
public:
    bool IsPlayerInTractor() const override { return inside; }
    bool inside = false;
};

// Ground on one layer, a field over it with the project's plant and cut-effect templates, no
// position jitter, and a worker's cutter whose single cut point is at its feet.
class FieldFixture : public SceneFixture {
protected:
    static constexpr int GROUND = 1;
    static constexpr int OUTSIDE = 2;
    static constexpr float SPACING = 0.5f;

    void SetUp() override {
        SceneFixture::SetUp();
        Prefs::OpenInMemory();
        Prefs::DeleteAll();
        runtime->NewActiveScene("Farm");
        SaveManager::LoadAllData();
        catalogue._resources = {{ResourceType::GreenGrass, 1, Template::Find("GreenGrass"), 0}};
        factory.Init(&catalogue);
        capacity.Type = UpgradeTypes::FirstIslandWorkerCapacity;
        capacity.DefaultValue = 40;
        container._upgradeDatas = {&capacity};
        container.Init();
        updater.Init(&container);
        material = std::make_unique<Material>("TestFieldCrop", ShaderKind::Crop);
    }

    // A static box on the ground layer whose top is at y = 0.
    GameObject* MakeGround(Vector3 center, Vector3 size, int layer = GROUND) {
        GameObject* go = Create(layer == GROUND ? "Ground" : "Outside");
        go->SetLayer(layer);
        go->transform()->SetPosition({center.x, -0.5f, center.z});
        go->AddComponent<BoxCollider>()->SetSize({size.x, 1.f, size.z});
        return go;
    }

    // A field whose area spans `size` on the ground plane around `center`; not yet initialised.
    Field* MakeField(Vector3 center, Vector2 size, int spawnRate = 1, Template plant = Template::Find("GrassPlant")) {
        GameObject* go = Create("Field");
        go->transform()->SetPosition(center);
        GameObject* area = Create("Area", go);
        area->transform()->SetLocalScale({size.x, 1.f, size.y});
        area->transform()->SetLocalPosition({0.f, 0.5f, 0.f});
        areaCollider = area->AddComponent<BoxCollider>();
        areaCollider->SetIsTrigger(true);
        area->AddComponent<FieldTrigger>();
        GameObject* plants = Create("Plants", go);
        auto* field = go->AddComponent<Field>();
        Field::Setup setup;
        setup.collider = areaCollider;
        setup.grassTemplate = plant;
        setup.particleTemplate = Template::Find("GrassCutEffect");
        setup.grassMaterial = material.get();
        setup.patent = plants->transform();
        setup.layerMask = 1u << GROUND;
        setup.outsideLayerMask = 1u << OUTSIDE;
        setup.offsetX = SPACING;
        setup.offsetZ = SPACING;
        setup.spawnRate = spawnRate;
        setup.particlesAmount = 4;
        field->Configure(setup);
        field->SetBorderSize(1.f);
        return field;
    }

    Field* MakeReadyField(Vector3 center, Vector2 size, int spawnRate = 1) {
        MakeGround(center, {size.x + 4.f, 0.f, size.y + 4.f});
        Field* field = MakeField(center, size, spawnRate);
        field->Init(&factory);
        return field;
    }

    // A grass worker's cutter with a carried stack of the given capacity.
    GrassCutter* MakeCutter(int stackCapacity = 40, const std::string& name = "Cutter") {
        capacity.DefaultValue = stackCapacity;
        capacity.CalculateCurentValues();
        GameObject* go = Create(name);
        go->transform()->SetPosition({-50.f, 0.f, -50.f});
        GameObject* anchor = Create(name + "Anchor", go);
        auto* stacker = go->AddComponent<BackStacker>();
        stacker->SetBackpackType(BackpackType::FirstIslandWorker);
        stacker->SetBackpackPoint(anchor->transform());
        stacker->Init(&catalogue, &factory, &updater, &container);
        worker = go->AddComponent<FakeWorker>();
        auto* cutter = go->AddComponent<GrassCutter>();
        cutter->BackStacker = stacker;
        cutter->SawSize = 0.01f;
        cutter->SetOwner(static_cast<ICuttingWorker*>(worker));
        cutter->SetCutPoints({go->transform()});
        return cutter;
    }

    // Stands the cutter on cell i; within three frames the pass that examines the cell has run.
    void CutAt(Field* field, GrassCutter* cutter, int index) {
        Vector2 p = field->GetGrassPointV2(index);
        cutter->transform()->SetPosition({p.x, 0.f, p.y});
        Frames(Field::PASS_COUNT);
    }

    ResourcePrefabsContainer catalogue;
    ResourceChunkFactory factory;
    UpgradeData capacity;
    UpgradeDataContainer container;
    UpgradeUpdater updater;
    std::unique_ptr<Material> material;
    BoxCollider* areaCollider = nullptr;
    FakeWorker* worker = nullptr;
};

} // namespace meadow::test
