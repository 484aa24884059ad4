/*
 * This fixture gives each test an empty Farm scene with blank saved data and the resource
 * catalogue, plus helpers that build stacks and cow stalls in it. MakeCowStall builds the feeder
 * through MakeCowFeeder, then joins it to the given stack with an assembler. The parts a test
 * wants to look at afterwards are left in the fixture's fields, which describe the stall made
 * last.
 */
#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/storage/Prefs.h"
#include "game/core/SaveManager.h"
#include "game/production/Assembler.h"
#include "game/production/ChickenAssembler.h"
#include "game/production/ChickenBarn.h"
#include "game/production/ChickenCollector.h"
#include "game/production/CowCollector.h"
#include "game/resources/ResourcePrefabsContainer.h"
#include "game/resources/Stacker.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace meadow::test {

// A game scene with the project's catalogue; stalls, stacks and chickens are made on demand.
class ProductionFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The store is opened in memory and emptied before LoadAllData reads it, so no values from
        // an earlier test or a real save reach this one.
        Prefs::OpenInMemory();
        Prefs::DeleteAll();
        runtime->NewActiveScene("Farm");
        SaveManager::LoadAllData();
        catalogue = Assets::Load<ResourcePrefabsContainer>("ResourcePrefabs");
        ASSERT_NE(catalogue, nullptr);
    }

    // Gives one test a second fresh start. Only the catalogue is set again; cowFeeder, fodder and
    // cowAnimator keep their old values until another stall is made.
    void Rebuild() {
        TearDown();
        SetUp();
    }

    // An output stack of the kind with width x height x depth slots.
    Stacker* MakeStack(ResourceType type, int width = 2, int height = 1, int depth = 2,
                       Vector3 position = {0.f, 0.f, -3.f}) {
        GameObject* go = Create(std::string(ResourceTypeName(type)) + "Stack");
        go->transform()->SetPosition(position);
        GameObject* point = Create("StackPoint", go);
        auto* stack = go->AddComponent<Stacker>();
        stack->Configure(catalogue, type, point->transform());
        stack->SetGrid(width, height, depth);
        return stack;
    }

    // Counts items into a feeder as if their flights had ended.
    static void Feed(ResourceCollector* feeder, int count) {
        for (int i = 0; i < count; ++i) {
            feeder->AddResource(nullptr);
        }
    }

    CowCollector* MakeCowFeeder(GameObject* stall) {
        GameObject* go = Create("Feeder", stall);
        auto* feeder = go->AddComponent<CowCollector>();
        feeder->SetResourceTypes({ResourceType::GreenGrass});
        feeder->SetCapacity(10);
        fodder = Create("Fodder", go);
        // The height must be set before SetVisual hands the fodder over, since the tests expect
        // 0.4 as the feeder's full height.
        fodder->transform()->SetLocalScale({1.f, 0.4f, 1.f});
        cowAnimator = Create("Cow", stall)->AddComponent<Animator>();
        feeder->SetVisual(fodder->transform(), cowAnimator, AnimationCurve::Linear01());
        return feeder;
    }

    // A cow stall whose assembler turns three feeder items into one product of the stack.
    Assembler* MakeCowStall(Stacker* stack) {
        GameObject* stall = Create("Stall");
        cowFeeder = MakeCowFeeder(stall);
        // The assembler sits on the stall itself and the feeder on a child, so deactivating the
        // stall's object affects both.
        auto* assembler = stall->AddComponent<Assembler>();
        assembler->Configure(cowFeeder, stack);
        return assembler;
    }

    int CountRoots(const std::string& name) const {
        int n = 0;
        for (GameObject* root : runtime->activeScene()->rootObjects()) {
            // Destroyed objects that are still listed are skipped, and children are not searched.
            if (root->IsAlive() && root->name() == name) {
                ++n;
            }
        }
        return n;
    }

    ResourcePrefabsContainer* catalogue = nullptr;
    CowCollector* cowFeeder = nullptr;
    GameObject* fodder = nullptr;
    Animator* cowAnimator = nullptr;
};

} // namespace meadow::test
