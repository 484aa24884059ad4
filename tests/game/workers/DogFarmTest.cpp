// The dog of the real Farm scene: its zone, its panel, what it carries and what a restart keeps.
#include "engine/assets/AssetSystem.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "game/core/SaveManager.h"
#include "game/core/Startup.h"
#include "game/player/CameraMovement.h"
#include "game/player/PlayerController.h"
#include "game/resources/BackStacker.h"
#include "game/resources/ResourceChunk.h"
#include "game/resources/ResourcePrefabsContainer.h"
#include "game/ui/UIController.h"
#include "game/upgrades/UpgradeData.h"
#include "game/upgrades/UpgradeDataContainer.h"
#include "game/upgrades/UpgradeUpdater.h"
#include "game/workers/AnimalTrigger.h"
#include "game/workers/AnimalsController.h"
#include "game/workers/DogBehaviour.h"
#include "game/workers/DogPanel.h"
#include "support/FarmScene.h"
#include "support/FarmSceneTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace meadow {
namespace {

class DogFarmTest : public test::FarmSceneTest {
protected:
    void SetUp() override {
        FarmSceneTest::SetUp();
        Start();
    }

    // Loads the Farm scene in a new runtime on the store as it is, and runs its loading frame.
    void Start() {
        activations = 0;
        ASSERT_TRUE(LoadFarm());
        startup = FindObjectOfType<Startup>();
        ui = FindObjectOfType<UIController>();
        player = FindObjectOfType<PlayerController>();
        animals = FindObjectOfType<AnimalsController>();
        ASSERT_TRUE(startup && ui && player && animals);
        carried = player->GetComponent<BackStacker>();
        dog = dynamic_cast<DogBehaviour*>(animals->GetAnimalBehaviourByType(AnimalType::Dog));
        ASSERT_TRUE(carried && dog);
        animals->OnActivateBehaviour.Add([this](AnimalType) { ++activations; });
    }

    // The player's body is moved as a thumb could not: straight there.
    void PlacePlayer(const Vector3& position) {
        player->transform()->SetPosition(position);
        Frames(3);
    }

    AnimalTrigger* Zone() { return FindObjectOfType<AnimalTrigger>(); }

    void Tap(Button* button) {
        ASSERT_NE(button, nullptr);
        input->script.Tap(RectTransform::Of(button->gameObject())->GetScreenRect().center());
        Frames(3);
    }

    UpgradeData* DogCapacity() const {
        return startup->upgradeDataContainer()->GetDataByType(UpgradeTypes::Dogcapacity);
    }

    // The carried weight that hangs under a node.
    int WeightUnder(Transform* node) const {
        int weight = 0;
        for (int i = 0; i < node->childCount(); ++i) {
            if (auto* chunk = node->GetChild(i)->gameObject()->GetComponent<ResourceChunk>()) {
                weight += startup->resourcePrefabsContainer()->GetResSizeByType(chunk->ResourceType);
            }
        }
        return weight;
    }

    // Adds items of one kind while the whole of one still fits.
    void Fill(ResourceType type) {
        const int size = startup->resourcePrefabsContainer()->GetResSizeByType(type);
        const Template item = Template::Find(ResourceTypeName(type));
        ASSERT_TRUE(item);
        while (carried->GetWeightBackpack() + size <= carried->capacity() + carried->dogCapacity()) {
            carried->AddResource(Instantiate(item, player->transform()->position(), IdentityQuat()), type, true);
        }
    }

    Startup* startup = nullptr;
    UIController* ui = nullptr;
    PlayerController* player = nullptr;
    BackStacker* carried = nullptr;
    AnimalsController* animals = nullptr;
    DogBehaviour* dog = nullptr;
    int activations = 0;
};

TEST_F(DogFarmTest, ANewGameHasADogWaitingByItsZoneAndNoDogPlaceOnTheStack) {
    EXPECT_FALSE(SaveManager::GetSaveDataByType(AnimalType::Dog));
    EXPECT_EQ(Prefs::GetString("Farm_SaveAnimalsData"), R"({"Dog":false})");
    ASSERT_NE(Zone(), nullptr);
    EXPECT_FALSE(dog->isMove());
    EXPECT_EQ(carried->dogBackpack(), nullptr);
    EXPECT_EQ(carried->dogCapacity(), 0);
    EXPECT_EQ(activations, 0);

    const Vector3 waiting = dog->transform()->position();
    PlacePlayer({4.f, 0.f, 4.f});
    Frames(60);
    EXPECT_EQ(dog->transform()->position(), waiting) << "a dog not owned stays where the scene put it";
}

// Workers, visitors and the like pass through the zone; the player opens the panel once, and the
// panel's buttons (wired in the scene file) either give the dog or only close.
TEST_F(DogFarmTest, TheZoneOffersTheDogToThePlayerAloneAndOnlyTheBuyButtonGivesIt) {
    struct Case {
        const char* name;
        bool buy;
        bool showcase;
    };
    for (const Case& c : {Case{"close", false, false}, Case{"buy", true, false}, Case{"showcase", true, true}}) {
        SCOPED_TRACE(c.name);
        Prefs::DeleteAll();
        Start();
        AnimalTrigger* zone = Zone();
        ASSERT_NE(zone, nullptr);
        zone->SetUseCreoLogic(c.showcase);
        auto* camera = FindObjectOfType<CameraMovement>();
        ASSERT_NE(camera, nullptr);
        const Vector3 at = zone->transform()->position();

        GameObject* crate = runtime->activeScene()->CreateGameObject("Crate");
        crate->transform()->SetPosition(at + Vector3{0.f, 1.f, 0.f});
        crate->AddComponent<RigidBody>()->SetUseGravity(false);
        crate->AddComponent<BoxCollider>()->SetSize(Vector3{0.5f});
        Frames(3);
        EXPECT_EQ(ui->currentUIPanel(), UIController::UIPanelType::Ingame);
        ASSERT_NE(Zone(), nullptr) << "a body without a player does nothing";

        PlacePlayer(at);
        EXPECT_EQ(ui->currentUIPanel(), UIController::UIPanelType::Dog);
        EXPECT_EQ(Zone(), nullptr) << "the zone fires once and goes";
        // The showcase turns the camera to its pose and hides the player's figure for good.
        EXPECT_EQ(camera->IsFollowing(), !c.showcase);
        EXPECT_EQ(player->gameObject()->GetComponentsInChildren<MeshRenderer>().empty(), c.showcase);
        EXPECT_FALSE(SaveManager::GetSaveDataByType(AnimalType::Dog)) << "walking in gives nothing yet";

        auto* panel = ui->GetPanel<DogPanel>();
        ASSERT_NE(panel, nullptr);
        Tap(c.buy ? panel->buyDogButton() : panel->closeDogButton());
        EXPECT_EQ(ui->currentUIPanel(), UIController::UIPanelType::Ingame);
        EXPECT_EQ(SaveManager::GetSaveDataByType(AnimalType::Dog), c.buy);
        EXPECT_EQ(Prefs::GetString("Farm_SaveAnimalsData"), c.buy ? R"({"Dog":true})" : R"({"Dog":false})");
        EXPECT_EQ(dog->isMove(), c.buy);
        EXPECT_EQ(activations, c.buy ? 1 : 0);
        EXPECT_EQ(carried->dogBackpack(), c.buy ? dog->GetBackpack() : nullptr);
        EXPECT_EQ(carried->dogCapacity(), c.buy ? DogCapacity()->CurrentValue : 0);

        // Walking out and in again offers nothing more in this load.
        PlacePlayer({4.f, 0.f, 4.f});
        PlacePlayer(at);
        EXPECT_EQ(ui->currentUIPanel(), UIController::UIPanelType::Ingame);
    }
}

TEST_F(DogFarmTest, TheDogCarriesExactlyTheOverflowUpToItsCapacityAndFollowsTheUpgrade) {
    animals->ActivateBehaviour(AnimalType::Dog);
    ASSERT_EQ(carried->dogBackpack(), dog->GetBackpack());
    const int own = carried->capacity();
    const int first = DogCapacity()->CurrentValue;
    ASSERT_GT(own, 0);
    ASSERT_GT(first, 0);

    for (ResourceType type : {ResourceType::GreenGrass, ResourceType::Milk}) {
        SCOPED_TRACE(ResourceTypeName(type));
        // The one who takes an item ends its life.
        while (ResourceChunk* taken = carried->PickLastResourceOfType({ResourceType::GreenGrass, ResourceType::Milk})) {
            Destroy(taken->gameObject());
        }
        Frames(2);
        Fill(type);
        Frames(60);
        EXPECT_EQ(WeightUnder(carried->backpackPoint()), own) << "the player's back is full first";
        EXPECT_EQ(WeightUnder(dog->GetBackpack()), first) << "the rest, and no more, is on the dog";
        EXPECT_TRUE(carried->IsFull());
    }

    // An upgrade bought later gives the dog more room at once.
    startup->upgradeUpdater()->OnUpgraded(*DogCapacity());
    const int raised = DogCapacity()->CurrentValue;
    ASSERT_GT(raised, first);
    EXPECT_EQ(carried->dogCapacity(), raised);
    EXPECT_FALSE(carried->IsFull());
    Fill(ResourceType::Milk);
    Frames(60);
    EXPECT_EQ(WeightUnder(carried->backpackPoint()), own);
    EXPECT_EQ(WeightUnder(dog->GetBackpack()), raised);
}

TEST_F(DogFarmTest, ARestartKeepsTheDogWithItsUpgradedCapacityAndItFollowsAtOnce) {
    const Vector3 zone = Zone()->transform()->position();
    PlacePlayer(zone);
    Tap(ui->GetPanel<DogPanel>()->buyDogButton());
    ASSERT_TRUE(SaveManager::GetSaveDataByType(AnimalType::Dog));
    startup->upgradeUpdater()->OnUpgraded(*DogCapacity());
    const int capacity = DogCapacity()->CurrentValue;
    const Vector3 before = dog->transform()->position();
    // No loss of focus: what the purchases wrote is all there is.
    Start();

    EXPECT_TRUE(SaveManager::GetSaveDataByType(AnimalType::Dog));
    EXPECT_EQ(Prefs::GetString("Farm_SaveAnimalsData"), R"({"Dog":true})");
    EXPECT_EQ(Zone(), nullptr) << "the zone of an owned dog removes itself at load";
    EXPECT_TRUE(dog->isMove());
    EXPECT_EQ(carried->dogBackpack(), dog->GetBackpack());
    EXPECT_EQ(carried->dogCapacity(), capacity);
    EXPECT_EQ(DogCapacity()->CurrentValue, capacity);

    // It trails the player wherever the player goes, its back carrying the overflow again.
    PlacePlayer(zone + Vector3{6.f, 0.f, 6.f});
    Frames(240);
    const Vector3 target = player->transform()->position();
    const float gap = Magnitude(dog->transform()->position() - target);
    EXPECT_NE(dog->transform()->position(), before);
    EXPECT_GT(gap, 0.5f);
    EXPECT_LT(gap, 2.5f);
    Fill(ResourceType::GreenGrass);
    EXPECT_EQ(WeightUnder(dog->GetBackpack()), capacity);
}

// The figure: its legs swing while it walks after the player and stand still once it has caught
// up; with a load on its back the front legs brace forward.
TEST_F(DogFarmTest, TheDogsFigureWalksWhileItFollowsAndBracesItsFrontLegsUnderALoad) {
    Transform* back = dog->transform()->Find("Model/BackLeftLeg");
    Transform* front = dog->transform()->Find("Model/FrontLeftLeg");
    ASSERT_TRUE(back && front);
    auto swing = [](Transform* leg) { return Angle(leg->localRotation(), IdentityQuat()); };
    animals->ActivateBehaviour(AnimalType::Dog);
    PlacePlayer(dog->transform()->position() + Vector3{8.f, 0.f, 0.f});
    float widest = 0.f;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        widest = std::max(widest, swing(back));
    }
    EXPECT_GT(widest, 10.f) << "the legs swing on the way";
    Frames(600);
    EXPECT_LT(swing(back), 0.5f) << "and rest once it has caught up";
    EXPECT_LT(swing(front), 0.5f);

    Fill(ResourceType::GreenGrass);
    Frames(2);
    EXPECT_GT(swing(front), 5.f) << "braced under the load";
    EXPECT_LT(swing(back), 0.5f);
}

// A broken companion record costs only itself: the money and the purchases stay, the dog is not
// owned and is offered again, and the record is renewed with a warning that names it.
TEST_F(DogFarmTest, ABrokenCompanionRecordIsRenewedAloneAndTheDogOfferedAgain) {
    for (const char* broken : {R"({"Dog":tru)", R"({"Dog":"yes"})", R"([true])"}) {
        SCOPED_TRACE(broken);
        Prefs::DeleteAll();
        Prefs::SetString("Farm_SaveData", R"({"Money":321})");
        Prefs::SetString("Farm_SaveAnimalsData", broken);
        Log::Clear();
        Start();
        bool warned = false;
        for (const LogLine& line : Log::Buffer()) {
            warned |= line.level == LogLevel::Warning && line.text.find("Farm_SaveAnimalsData") != std::string::npos;
        }
        EXPECT_TRUE(warned);
        EXPECT_EQ(SaveManager::GetSaveData().Money, 321);
        EXPECT_FALSE(SaveManager::GetSaveDataByType(AnimalType::Dog));
        EXPECT_EQ(Prefs::GetString("Farm_SaveAnimalsData"), R"({"Dog":false})");
        EXPECT_NE(Zone(), nullptr);
        EXPECT_FALSE(dog->isMove());
        EXPECT_EQ(carried->dogBackpack(), nullptr);
    }
}

} // namespace
} // namespace meadow
