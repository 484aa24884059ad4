#include "game/core/GameSummary.h"

#include "game/core/SaveManager.h"

namespace meadow {

namespace {
// Enum names are plain identifiers, but a value outside an enum has none: it is written as its number.
std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}
} // namespace

std::vector<std::pair<std::string, std::string>> GameSummary::Collect() {
    std::vector<std::pair<std::string, std::string>> out;
    out.emplace_back("money", std::to_string(SaveManager::GetSaveData().Money));

    std::string levels = "{";
    const UpgradeSaveData& upgrades = SaveManager::GetUpgradeSaveData();
    for (int i = 0; i < UPGRADE_TYPE_COUNT; ++i) {
        auto type = static_cast<UpgradeTypes>(i);
        levels += (i > 0 ? "," : "") + Quoted(UpgradeTypeName(type)) + ":" +
                  std::to_string(upgrades.GetUpgradeValueByType(type));
    }
    out.emplace_back("upgradeLevels", levels + "}");

    std::string built = "[";
    bool first = true;
    for (const BuilderData& d : SaveManager::GetBuilderList().BuilderDatas) {
        if (!d.Status) {
            continue;
        }
        std::string name = BuilderTypeName(d.BuilderType);
        built += (first ? "" : ",") + (name.empty() ? std::to_string(static_cast<int>(d.BuilderType)) : Quoted(name));
        first = false;
    }
    out.emplace_back("builtConstructions", built + "]");
    return out;
}

} // namespace meadow
