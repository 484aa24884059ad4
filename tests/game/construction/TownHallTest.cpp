#include "game/construction/TownHall.h"
#include "ConstructionFixture.h"
#include "game/construction/TriggerEntering.h"

#include <gtest/gtest.h>

#include <vector>

namespace meadow::test {
namespace {

class TownHallTest : public ConstructionFixture {
protected:
    // A volume at the origin on the floor.
    TriggerEntering* MakeVolume(GameObject* parent = nullptr) {
        GameObject* go = Create("Entrance", parent);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetIsTrigger(true);
        box->SetCenter({0.f, 1.f, 0.f});
        box->SetSize({2.f, 2.f, 2.f});
        return go->AddComponent<TriggerEntering>();
    }

    GameObject* MakeCrate() {
        GameObject* crate = Create("Crate");
        crate->transform()->SetPosition(AWAY + Vector3{0.f, 1.f, 5.f});
        crate->AddComponent<RigidBody>()->SetUseGravity(false);
        crate->AddComponent<BoxCollider>()->SetSize(Vector3{0.5f});
        return crate;
    }
};

TEST_F(TownHallTest, TriggerEnteringReportsThePlayerAloneWhateverElseWalksThrough) {
    TriggerEntering* volume = MakeVolume();
    std::vector<PlayerController*> entered, exited;
    volume->OnPlayerEntered.Add([&](PlayerController* p) { entered.push_back(p); });
    volume->OnPlayerExited.Add([&](PlayerController* p) { exited.push_back(p); });
    const Vector3 inside{0.f, 1.f, 0.f};
    const Vector3 outside = AWAY + Vector3{0.f, 1.f, 5.f};

    // Another body (a worker, the dog) already inside does not hide the player's arrival.
    GameObject* crate = MakeCrate();
    crate->transform()->SetPosition(inside);
    Frames(3);
    EXPECT_TRUE(entered.empty());
    EXPECT_FALSE(volume->IsPlayerInTrigger());
    player->transform()->SetPosition(Vec3::zero);
    Frames(3);
    EXPECT_EQ(entered, std::vector<PlayerController*>{player});
    EXPECT_TRUE(volume->IsPlayerInTrigger());

    // Its leaving does not end the player's presence, nor does another one coming and going.
    crate->transform()->SetPosition(outside);
    Frames(3);
    GameObject* second = MakeCrate();
    second->transform()->SetPosition(inside);
    Frames(3);
    second->transform()->SetPosition(outside);
    Frames(3);
    EXPECT_TRUE(exited.empty());
    EXPECT_TRUE(volume->IsPlayerInTrigger());
    EXPECT_EQ(entered.size(), 1u);

    TakePlayerAway();
    Frames(3);
    EXPECT_EQ(exited, std::vector<PlayerController*>{player});
    EXPECT_FALSE(volume->IsPlayerInTrigger());

    // A player whose collider is switched off while inside has left.
    player->transform()->SetPosition(Vec3::zero);
    Frames(3);
    player->GetComponent<Collider>()->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(exited.size(), 2u);
    EXPECT_FALSE(volume->IsPlayerInTrigger());
}

TEST_F(TownHallTest, EntranceIsInertForASecondAfterBuilding) {
    Builder* zone = MakeZone(BuilderType::TownHall, 10, {8.f, 0.f, 0.f});
    GameObject* hallGo = zone->GetBuilding();
    hallGo->transform()->SetLocalScale(Vec3::one);
    auto* hall = hallGo->AddComponent<TownHall>();
    TriggerEntering* entrance = MakeVolume(hallGo);
    hall->SetTrigger(entrance);
    zone->Init(&factory, ui);

    // The player waits in the doorway while the hall is built around him.
    player->transform()->SetPosition(hallGo->transform()->position());
    Frames(2);
    zone->Build();
    EXPECT_EQ(hall->ui(), ui);
    Seconds(0.9f);
    EXPECT_EQ(ui->currentUIPanel(), UIController::UIPanelType::Ingame);
    Seconds(0.2f);
    EXPECT_EQ(ui->currentUIPanel(), UIController::UIPanelType::Upgrades);

    // Every later entry opens the panel again.
    ui->EnablePanel(UIController::UIPanelType::Ingame);
    TakePlayerAway();
    Frames(3);
    EXPECT_EQ(ui->currentUIPanel(), UIController::UIPanelType::Ingame);
    player->transform()->SetPosition(hallGo->transform()->position());
    Frames(3);
    EXPECT_EQ(ui->currentUIPanel(), UIController::UIPanelType::Upgrades);
}

// The panel takes the joystick away: whichever way the player is in and out, the joystick is back.
TEST_F(TownHallTest, TheJoystickIsBackWhateverWayThePlayerLeavesTheHall) {
    GameObject* hallGo = Create("Hall");
    auto* hall = hallGo->AddComponent<TownHall>();
    hall->SetTrigger(MakeVolume(hallGo));
    hall->Init(ui);
    Seconds(1.1f);
    auto enter = [&] {
        player->transform()->SetPosition(Vec3::zero);
        Frames(3);
    };
    auto leave = [&] {
        TakePlayerAway();
        Frames(3);
    };

    // Closed by its button, then walked out of.
    enter();
    ASSERT_EQ(ui->currentUIPanel(), UIController::UIPanelType::Upgrades);
    EXPECT_FALSE(joystick->IsUsable());
    upgrades->ExitButtonPressed();
    EXPECT_TRUE(joystick->IsUsable());
    leave();
    EXPECT_EQ(ui->currentUIPanel(), UIController::UIPanelType::Ingame);
    EXPECT_TRUE(joystick->IsUsable());

    // Carried out with the panel open (pushed, warped): leaving closes it.
    enter();
    ASSERT_EQ(ui->currentUIPanel(), UIController::UIPanelType::Upgrades);
    leave();
    EXPECT_EQ(ui->currentUIPanel(), UIController::UIPanelType::Ingame);
    EXPECT_TRUE(joystick->IsUsable());

    // Another panel holds the screen: the hall neither opens over it nor closes it on the way out.
    ui->EnablePanel(UIController::UIPanelType::None);
    enter();
    EXPECT_EQ(ui->currentUIPanel(), UIController::UIPanelType::None);
    leave();
    EXPECT_EQ(ui->currentUIPanel(), UIController::UIPanelType::None);
    ui->EnablePanel(UIController::UIPanelType::Ingame);

    // A panel without a way out is never opened.
    upgrades->SetCloseButton(nullptr);
    enter();
    EXPECT_EQ(ui->currentUIPanel(), UIController::UIPanelType::Ingame);
    EXPECT_TRUE(joystick->IsUsable());
}

TEST_F(TownHallTest, ASecondInitOpensThePanelOnce) {
    GameObject* hallGo = Create("Hall");
    auto* hall = hallGo->AddComponent<TownHall>();
    TriggerEntering* entrance = MakeVolume(hallGo);
    hall->SetTrigger(entrance);
    hall->Init(ui);
    hall->Init(ui);
    EXPECT_EQ(entrance->OnPlayerEntered.count(), 1u);
    EXPECT_EQ(entrance->OnPlayerExited.count(), 1u);
}

} // namespace
} // namespace meadow::test
