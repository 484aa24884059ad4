#include "app/Bot.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "game/construction/Builder.h"
#include "game/fields/Field.h"
#include "game/fields/GrassCutter.h"
#include "game/player/PlayerController.h"
#include "game/resources/BackStacker.h"
#include "game/resources/ResourceChunk.h"
#include "game/tutorial/TutorStep.h"
#include "support/FarmScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace meadow {
namespace {

constexpr float FRAME = 1.f / 60.f;

// The farm scene headless, played through the joystick by the bot.
class FieldVisit : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(test::StartFarmScene(runtime, error)) << error;
        bot = std::make_unique<app::Bot>(*runtime);
        runtime->Frame(FRAME); // the composition root initialises the scene in its first frame

        player = FindObjectOfType<PlayerController>();
        ASSERT_NE(player, nullptr);
        stack = player->GetComponent<BackStacker>();
        ASSERT_NE(stack, nullptr);
        // A new game sells the field first: stand on its zone with the starting money.
        Builder* fieldZone = nullptr;
        for (Builder* zone : FindObjectsOfType<Builder>()) {
            if (zone->GetBuilderType() == BuilderType::Field) {
                fieldZone = zone;
            }
        }
        ASSERT_NE(fieldZone, nullptr);
        ASSERT_TRUE(Walk(fieldZone->transform()->position()));
        for (int i = 0; i < 300 && !fieldZone->IsBuild(); ++i) {
            runtime->Frame(FRAME);
        }
        ASSERT_TRUE(fieldZone->IsBuild());
        field = FindObjectOfType<Field>();
        ASSERT_NE(field, nullptr);
        stack->OnTutorEvent.Add([this](int step) { events.push_back(step); });
    }
    void TearDown() override {
        bot.reset();
        runtime.reset();
        Input::Reset();
    }

    // Walks there; false when it took longer than the given seconds.
    bool Walk(Vector3 target, float seconds = 20.f) {
        for (int i = 0; i < static_cast<int>(seconds / FRAME); ++i) {
            if (bot->WalkTo(target, 0.4f)) {
                return true;
            }
            runtime->Frame(FRAME);
        }
        return false;
    }

    // Sweeps the field row by row until done() holds; false when the rows ran out first.
    template <class Done> bool Sweep(Done done) {
        Vector3 center = field->transform()->position();
        for (int pass = 0; pass < 3; ++pass) {
            for (int row = 0; row < 6; ++row) {
                float z = center.z - 2.5f + static_cast<float>(row) + 0.3f * static_cast<float>(pass);
                float x = (row + pass) % 2 == 0 ? 5.5f : -5.5f;
                for (int i = 0; i < 900; ++i) {
                    if (done()) {
                        return true;
                    }
                    if (bot->WalkTo({center.x + x, 0.f, z}, 0.4f)) {
                        break;
                    }
                    runtime->Frame(FRAME);
                }
            }
        }
        return done();
    }

    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s / FRAME); ++i) {
            runtime->Frame(FRAME);
        }
    }

    bool Raised(TutorStep step) const {
        return std::find(events.begin(), events.end(), static_cast<int>(step)) != events.end();
    }

    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<app::Bot> bot;
    PlayerController* player = nullptr;
    BackStacker* stack = nullptr;
    Field* field = nullptr;
    std::vector<int> events;
};

TEST_F(FieldVisit, PlayerCutsAFullStackLeavesAndTheFieldGrowsBack) {
    ASSERT_GT(field->grassesAmount(), 100);
    ASSERT_EQ(field->standingCount(), field->grassesAmount());
    const int capacity = stack->capacity();
    ASSERT_EQ(capacity, 20) << "the player's capacity upgrade at level 0";

    // First visit: cut until the stack is full; the field lets the player go.
    ASSERT_TRUE(Sweep([&] { return stack->GetWeightBackpack() >= capacity; }));
    Seconds(0.5f);
    EXPECT_TRUE(field->grassCutters().empty()) << "a full cutter is dropped from the field";
    ASSERT_TRUE(Walk({0.f, 0.f, 1.f}));
    Seconds(1.f);
    EXPECT_EQ(stack->GetWeightBackpack(), capacity);
    EXPECT_EQ(stack->resources().size(), static_cast<size_t>(capacity));
    EXPECT_TRUE(stack->resourcesToMove().empty()) << "everything has landed on the back";
    EXPECT_TRUE(Raised(TutorStep::CollectGrass));
    int cut = field->grassesAmount() - field->standingCount();
    EXPECT_GE(cut, capacity * field->spawnRate());
    EXPECT_EQ(field->regrowCount(), 0);
    EXPECT_FALSE(player->isCutting()) << "the saw is put away";

    // Hand the stack over as a feeder would (feeding the real cow stall is played by the autoplay
    // e2e), so the player can cut again.
    while (ResourceChunk* item = stack->PickLastResourceOfType({ResourceType::GreenGrass})) {
        Destroy(item->gameObject());
    }
    EXPECT_EQ(stack->GetWeightBackpack(), 0);
    EXPECT_TRUE(Raised(TutorStep::FeedCow));

    // Back in for more: once no more than a hundred stand, the whole field grows back.
    ASSERT_TRUE(Sweep([&] { return field->regrowCount() > 0; }));
    EXPECT_EQ(field->standingCount(), field->grassesAmount());
    Material* crop = Material::Find("GrassCrop");
    ASSERT_NE(crop, nullptr);
    EXPECT_LT(crop->GetFloat(Field::GROWTH_PERCENT), 1.f);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(crop->GetFloat(Field::GROWTH_PERCENT), 1.f);
}

} // namespace
} // namespace meadow
