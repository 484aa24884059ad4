// The autoplay bot at the tractor, in process, from a save at the task of getting in.
#include "app/Bot.h"
#include "app/BotAutoplay.h"
#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/storage/Prefs.h"
#include "game/player/CheckpointController.h"
#include "game/player/PlayerController.h"
#include "game/player/Tractor.h"
#include "game/resources/BackStacker.h"
#include "game/tutorial/TutorStep.h"
#include "support/FarmScene.h"
#include "support/MeadowProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace meadow {
namespace {

// A game saved at the task of getting in, with the dog owned (the bot goes straight to the task
// and the dog rides along).
class TractorAutoplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Prefs::Open((scratch.path() / Prefs::FILE_NAME).string()));
        Prefs::SetInt("Tutor", static_cast<int>(TutorStep::GetInTheTractor));
        test::SaveBought({BuilderType::Field, BuilderType::BarnCow_1, BuilderType::GrassWorker, BuilderType::TownHall,
                          BuilderType::MilkWorker, BuilderType::Bridge, BuilderType::FieldRye,
                          BuilderType::BarnChicken_1});
        Prefs::SetString("Farm_SaveAnimalsData", R"({"Dog":true})");
        Prefs::Close();

        Log::SetEcho(false);
        Input::Reset();
        app::Options options;
        options.headless = true;
        options.noTelemetry = true;
        options.seed = 7;
        options.dataDir = scratch.path().string();
        session = std::make_unique<app::GameSession>(options);
        std::string error;
        ASSERT_TRUE(session->Start(error)) << error;
        session->Frame(1.f / 60.f);
        checkpoint = FindObjectOfType<CheckpointController>();
        player = FindObjectOfType<PlayerController>();
        ASSERT_TRUE(checkpoint && player);
    }
    void TearDown() override {
        if (session) {
            session->Shutdown();
        }
        session.reset();
        Prefs::OpenInMemory();
    }

    test::ScratchDir scratch{"meadow-tractor"};
    std::unique_ptr<app::GameSession> session;
    CheckpointController* checkpoint = nullptr;
    PlayerController* player = nullptr;
};

TEST_F(TractorAutoplayTest, TheBotBoardsHarvestsCornAndIsBackOnFootWithIt) {
    app::GameSession& session = *this->session;
    Tractor* tractor = checkpoint->tractor();
    BackStacker* carried = player->GetComponent<BackStacker>();

    app::Bot bot(session.runtime());
    app::BotAutoplay autoplay(bot);
    bool rode = false;
    int frames = 0;
    // Two simulated minutes at most; the whole errand takes well under one.
    for (; frames < 2 * 60 * 60; ++frames) {
        autoplay.Tick();
        session.Frame(1.f / 60.f);
        rode = rode || tractor->IsPlayerInTractor();
        if (rode && !tractor->IsPlayerInTractor() && checkpoint->isCanPlayerEnterInTrigger()) {
            break;
        }
    }
    ASSERT_TRUE(rode) << "the bot got in";
    EXPECT_LT(frames, 2 * 60 * 60) << "and out again";
    const auto& done = autoplay.completed();
    EXPECT_TRUE(std::any_of(done.begin(), done.end(),
                            [](const auto& t) { return t.step == static_cast<int>(TutorStep::GetInTheTractor); }));
    EXPECT_TRUE(player->IsCanCut()) << "on foot, with input";
    EXPECT_EQ(player->transform()->parent(), nullptr);
    EXPECT_TRUE(carried->IsFull(0)) << "a full stack of corn";
    EXPECT_GT(carried->GetWeightBackpack(), 0);
}

// Boarding with a back already full, the tractor harvests nothing and starts inside the exit
// volume, which only a coming in sets off: the bot drives out and back to get off, makes room on
// its back, boards again for corn and pours it.
TEST_F(TractorAutoplayTest, BoardingWithAFullStackTheBotGetsOffAndComesBackForCorn) {
    app::GameSession& session = *this->session;
    BackStacker* carried = player->GetComponent<BackStacker>();
    while (!carried->IsFull(0)) {
        GameObject* grass = Instantiate(Template::Find("GreenGrass"), player->transform()->position(), IdentityQuat());
        ASSERT_NE(grass, nullptr);
        carried->AddResource(grass, ResourceType::GreenGrass, true);
    }
    app::Bot bot(session.runtime());
    app::BotAutoplay autoplay(bot);
    auto poured = [&] {
        const auto& done = autoplay.completed();
        return std::any_of(done.begin(), done.end(),
                           [](const auto& t) { return t.step == static_cast<int>(TutorStep::PourCorn); });
    };
    for (int frame = 0; frame < 4 * 60 * 60 && !poured(); ++frame) {
        autoplay.Tick();
        session.Frame(1.f / 60.f);
    }
    EXPECT_TRUE(poured()) << "the corn reached the bakery within four minutes";
}

} // namespace
} // namespace meadow
