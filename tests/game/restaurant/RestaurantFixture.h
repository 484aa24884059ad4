/*
 * Builds the small cash scene that the restaurant tests share, and offers helpers to move the
 * player, make payers, and count objects and money. SetUp prepares an empty store, the catalogue
 * and the chunk factory; the pile and the pickup are made only on request. A test calls MakePile
 * before MakePickup, and MakePickup before Place, because each uses a pointer that the earlier
 * call sets. Money reads the save data in memory while StoredMoney reads the store, so a test can
 * tell whether a change was also written.
 */
#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/storage/Prefs.h"
#include "game/core/SaveData.h"
#include "game/core/SaveManager.h"
#include "game/player/PlayerController.h"
#include "game/resources/ResourceChunk.h"
#include "game/resources/ResourceChunkFactory.h"
#include "game/resources/ResourcePrefabsContainer.h"
#include "game/restaurant/CashStacker.h"
#include "game/restaurant/CashTrigger.h"
#include "support/SceneFixture.h"
#include "support/SetField.h"

#include <gtest/gtest.h>

#include <string>

namespace meadow::test {

// A new game of the Farm scene with the project's catalogue (a milkshake pays 10, a cake 30), a
// cash pile of 2 x 2 stacks three coins high (12 places) with its markers, its pickup volume and a
// player that can walk into it.
class RestaurantFixture : public SceneFixture {
protected:
    static constexpr float SPAWN_RATE = 0.1f;
    static constexpr float COIN_FLIGHT = 0.3f;
    static constexpr int MILKSHAKE_PRICE = 10;
    static constexpr int CAKE_PRICE = 30;
    static constexpr int START_MONEY = 50;

    void SetUp() override {
        SceneFixture::SetUp();
        Prefs::OpenInMemory();
        // The store is emptied before LoadAllData, so a record left by an earlier test cannot
        // change the starting money.
        Prefs::DeleteAll();
        runtime->NewActiveScene("Farm");
        SaveManager::LoadAllData();
        catalogue = Assets::Load<ResourcePrefabsContainer>("ResourcePrefabs");
        ASSERT_NE(catalogue, nullptr);
        factory.Init(catalogue);
    }

    // Equal limits fix the capacity at 2 x 2 x 3 = 12 places. Limits of 1 and 3 let it lie between
    // 4 and 12.
    void MakePile(int heightMin = 3, int heightMax = 3) {
        GameObject* desk = Create("CashDesk");
        desk->transform()->SetPosition({4.f, 0.f, 0.f});
        GameObject* point = Create("StackPoint", desk);
        point->transform()->SetLocalPosition({0.f, 1.f, 0.f});
        pile = desk->AddComponent<CashStacker>();
        pile->Configure(point->transform(), 2, 2, heightMin, heightMax, SPAWN_RATE, COIN_FLIGHT);
        // The field is found by its name as text, so renaming it compiles but fails this check.
        // Both fields are set before Init.
        EXPECT_TRUE(SetField(*pile, "_particleTemplate", Template::Find("CashMarker")));
        EXPECT_TRUE(SetField(*pile, "_flyingCurve", AnimationCurve::Hill()));
        pile->Init(catalogue, &factory);
    }

    void MakePickup() {
        GameObject* playerGo = Create("Player");
        // Ten units along z is well outside the pickup volume, which covers z from -4 to -2, so
        // nothing is collected before a test moves the player.
        playerGo->transform()->SetPosition({0.f, 0.f, 10.f});
        playerGo->AddComponent<BoxCollider>()->SetSize({0.6f, 1.8f, 0.6f});
        playerGo->AddComponent<RigidBody>()->SetIsKinematic(true);
        player = playerGo->AddComponent<PlayerController>();
        GameObject* zone = Create("CashPickup");
        zone->transform()->SetPosition({4.f, 0.f, -3.f});
        auto* volume = zone->AddComponent<BoxCollider>();
        volume->SetIsTrigger(true);
        volume->SetSize({2.f, 2.f, 2.f});
        pickup = zone->AddComponent<CashTrigger>();
        // The pile is passed as it is now: without an earlier MakePile this would be null.
        pickup->Init(pile, player, nullptr);
    }

    void Place(const Vector3& at) {
        player->transform()->SetPosition(at);
        // Setting the position alone triggers nothing; the frames give the physics time to report
        // entering or leaving a volume.
        Frames(3);
    }

    // A payer standing at the position.
    Transform* MakePayer(const Vector3& at = {0.f, 0.f, -2.f}) {
        GameObject* visitor = Create("Visitor");
        visitor->transform()->SetPosition(at);
        return visitor->transform();
    }

    int Money() const { return SaveManager::GetSaveData().Money; }
    // The money record as the store holds it: what a quit at this moment would keep.
    std::string StoredMoney() const { return Prefs::GetString("Farm_SaveData", ""); }
    static std::string MoneyRecord(int money) { return "{\"Money\":" + std::to_string(money) + "}"; }

    int CountAlive(const std::string& name) {
        int n = 0;
        scene()->Visit([&n, &name](GameObject* go) {
            // Destroyed objects can still be met during the visit, so they are left out.
            n += go->IsAlive() && go->name() == name ? 1 : 0;
            return true;
        });
        return n;
    }
    int CountObjects() {
        int n = 0;
        scene()->Visit([&n](GameObject* go) {
            n += go->IsAlive() ? 1 : 0;
            return true;
        });
        return n;
    }
    int ActiveMarkers() const {
        int n = 0;
        for (const auto& column : pile->particles()) {
            for (const Ref<GameObject>& marker : column) {
                // The reference is tested first, since a place in the grid may hold no marker.
                n += marker && marker->activeSelf() ? 1 : 0;
            }
        }
        return n;
    }

    ResourcePrefabsContainer* catalogue = nullptr;
    ResourceChunkFactory factory;
    CashStacker* pile = nullptr;
    CashTrigger* pickup = nullptr;
    PlayerController* player = nullptr;
};

} // namespace meadow::test
