// The autoplay bot at the tractor, in process, from a save at the task of getting in.
#include "app/Bot.h"
#include "app/BotAutoplay.h"
#include "app/CommandLine.h"
#include "app/GameSession.h"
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

namespace meadow {
namespace {

TEST(TractorAutoplayTest, TheBotBoardsHarvestsCornAndIsBackOnFootWithIt) {
    test::ScratchDir scratch{"meadow-tractor"};
    ASSERT_TRUE(Prefs::Open((scratch.path() / Prefs::FILE_NAME).string()));
    Prefs::SetInt("Tutor", static_cast<int>(TutorStep::GetInTheTractor));
    test::SaveBought({BuilderType::Field, BuilderType::BarnCow_1, BuilderType::GrassWorker, BuilderType::TownHall,
                      BuilderType::MilkWorker, BuilderType::Bridge, BuilderType::FieldRye, BuilderType::BarnChicken_1});
    // With the dog owned the bot goes straight to the task, and the dog rides along.
    Prefs::SetString("Farm_SaveAnimalsData", R"({"Dog":true})");
    Prefs::Close();

    Log::SetEcho(false);
    Input::Reset();
    app::Options options;
    options.headless = true;
    options.noTelemetry = true;
    options.seed = 7;
    options.dataDir = scratch.path().string();
    app::GameSession session(options);
    std::string error;
    ASSERT_TRUE(session.Start(error)) << error;
    session.Frame(1.f / 60.f);
    auto* checkpoint = FindObjectOfType<CheckpointController>();
    auto* player = FindObjectOfType<PlayerController>();
    ASSERT_TRUE(checkpoint && player);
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
    session.Shutdown();
    Prefs::OpenInMemory();
}

} // namespace
} // namespace meadow
