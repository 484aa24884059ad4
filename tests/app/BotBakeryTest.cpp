#include "app/Bot.h"
#include "app/BotAutoplay.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/storage/Prefs.h"
#include "game/construction/BuilderType.h"
#include "game/core/Startup.h"
#include "game/player/PlayerController.h"
#include "game/production/BakeryCake.h"
#include "game/resources/BackStacker.h"
#include "game/resources/ResourceChunkFactory.h"
#include "game/tutorial/Tutor.h"
#include "game/tutorial/TutorStep.h"
#include "support/FarmScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace meadow::test {
namespace {

constexpr float FRAME = 1.f / 60.f;

// The Farm scene restarted from a save at a bakery task, with the second island's field and first
// chicken stall bought, played by the autoplay bot in process.
class BotBakeryTest : public ::testing::Test {
protected:
    void TearDown() override {
        autoplay.reset();
        bot.reset();
        runtime.reset();
        Input::Reset();
        Prefs::OpenInMemory();
    }

    void StartAt(TutorStep step) {
        Prefs::OpenInMemory();
        Prefs::DeleteAll();
        SaveBought({BuilderType::Field, BuilderType::BarnCow_1, BuilderType::Bridge, BuilderType::FieldRye,
                    BuilderType::BarnChicken_1});
        Prefs::SetInt("Tutor", static_cast<int>(step));
        std::string error;
        ASSERT_NE(LoadFarmScene(runtime, error), nullptr) << error;
        runtime->Frame(FRAME);
        startup = FindObjectOfType<Startup>();
        ASSERT_TRUE(startup && startup->isLoaded());
        ASSERT_EQ(FindObjectOfType<Tutor>()->GetCurrentStep(), static_cast<int>(step));
        bot = std::make_unique<app::Bot>(*runtime);
        autoplay = std::make_unique<app::BotAutoplay>(*bot);
        bakery = FindObjectOfType<BakeryCake>();
        ASSERT_NE(bakery, nullptr);
    }

    // Plays until the task is done; false once the seconds have passed.
    bool PlayUntilDone(TutorStep step, float seconds) {
        auto done = [&] {
            const auto& tasks = autoplay->completed();
            return std::any_of(tasks.begin(), tasks.end(),
                               [&](const auto& task) { return task.step == static_cast<int>(step); });
        };
        for (float t = 0.f; t < seconds && !done(); t += FRAME) {
            autoplay->Tick();
            runtime->Frame(FRAME);
        }
        return done();
    }

    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<app::Bot> bot;
    std::unique_ptr<app::BotAutoplay> autoplay;
    Startup* startup = nullptr;
    BakeryCake* bakery = nullptr;
};

TEST_F(BotBakeryTest, FromTheEggTaskTheBotFetchesEggsAndPoursThemIntoTheBakery) {
    StartAt(TutorStep::CollectEggs);
    // About 35 s: rye, eggs, then round the chicken barn's fences to the bakery (walking straight
    // at the collector it stuck in the stalls for a round of earning, twice as long).
    ASSERT_TRUE(PlayUntilDone(TutorStep::PourEggs, 90.f));
    EXPECT_EQ(autoplay->completed().front().step, static_cast<int>(TutorStep::CollectEggs));
    EXPECT_EQ(FindObjectOfType<Tutor>()->GetCurrentStep(), static_cast<int>(TutorStep::GetInTheTractor));
}

TEST_F(BotBakeryTest, CornOnTheStackIsCarriedToTheCornCollector) {
    StartAt(TutorStep::PourCorn);
    BackStacker* carried = bot->player()->GetComponent<BackStacker>();
    ASSERT_NE(carried, nullptr);
    for (int i = 0; i < 4; ++i) {
        GameObject* corn =
            startup->resourceChunkFactory()->Spawn(bot->player()->transform()->position(), ResourceType::Corn);
        ASSERT_NE(corn, nullptr);
        carried->AddResource(corn, ResourceType::Corn, true);
    }
    ASSERT_TRUE(PlayUntilDone(TutorStep::PourCorn, 40.f));
    EXPECT_EQ(FindObjectOfType<Tutor>()->GetCurrentStep(), static_cast<int>(TutorStep::BuyRyeWorker));
}

} // namespace
} // namespace meadow::test
