#pragma once

#include "engine/core/Fields.h"

namespace meadow {

// The tutorial's tasks; the integer is both the task's index and the event value that completes it.
enum class TutorStep : int {
    BuyField = 0,
    CollectGrass = 1,
    ButCow1 = 2,
    FeedCow = 3,
    CollectMilk = 4,
    PourMilk = 5,
    Wait = 6,
    CollectMoney = 7,
    BuyGrassWorker = 8,
    BuyTownHall = 9,
    BuyMilkWorker = 10,
    UnlockBridge_1 = 11,
    BuyRye = 12,
    BuyChickens = 13,
    CollectEggs = 14,
    PourEggs = 15,
    GetInTheTractor = 16,
    PourCorn = 17,
    BuyRyeWorker = 18,
    BuyTownHall_2 = 19,
    BuyEggsWorker = 20,
    UnlockBridge_2 = 21,
};

MEADOW_ENUM_NAMES(TutorStep, "BuyField", "CollectGrass", "ButCow1", "FeedCow", "CollectMilk", "PourMilk", "Wait",
                  "CollectMoney", "BuyGrassWorker", "BuyTownHall", "BuyMilkWorker", "UnlockBridge_1", "BuyRye",
                  "BuyChickens", "CollectEggs", "PourEggs", "GetInTheTractor", "PourCorn", "BuyRyeWorker",
                  "BuyTownHall_2", "BuyEggsWorker", "UnlockBridge_2");

inline constexpr int TUTOR_STEP_COUNT = static_cast<int>(TutorStep::UnlockBridge_2) + 1;

// The value's name; "" for a value outside the enum.
inline const char* TutorStepName(TutorStep value) {
    const auto& names = MeadowEnumNames(static_cast<TutorStep*>(nullptr)).names;
    auto i = static_cast<size_t>(value);
    return i < names.size() ? names[i].c_str() : "";
}

} // namespace meadow
