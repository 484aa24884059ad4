#include "engine/storage/Prefs.h"
#include "game/core/SaveManager.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace meadow {
namespace {

class SaveRecordsLifetimeTest : public test::SceneFixture {};

// The records belong to the runtime that loaded them: the next one starts without them until its
// own scene loads them again, from the store.
TEST_F(SaveRecordsLifetimeTest, TheNextRuntimeDoesNotSeeThePreviousRecords) {
    runtime->NewActiveScene("Farm");
    SaveManager::LoadAllData();
    SaveManager::AddMoney(900, true);
    SaveManager::Build(BuilderType::BarnCow_1);
    ASSERT_TRUE(SaveManager::IsLoaded());

    runtime.reset();
    runtime = std::make_unique<Runtime>();
    EXPECT_FALSE(SaveManager::IsLoaded());
    EXPECT_EQ(SaveManager::SceneIdentifier, "");
    EXPECT_EQ(SaveManager::GetSaveData().Money, SaveData{}.Money);
    EXPECT_FALSE(SaveManager::GetBuilderList().GetStatusForType(BuilderType::BarnCow_1));

    // What was written reaches the next runtime through the store alone.
    runtime->NewActiveScene("Farm");
    SaveManager::LoadAllData();
    EXPECT_TRUE(SaveManager::GetBuilderList().GetStatusForType(BuilderType::BarnCow_1));
    EXPECT_EQ(SaveManager::GetSaveData().Money, 50); // money is written by the save routine only
}

} // namespace
} // namespace meadow
