/*
 * Builds the report as an ordered list of names with ready-made JSON text. The save records are
 * read first and always give their entries; the tutorial, the panel controller and the player are
 * then looked up in the scene, and each adds entries only when found. Nothing is changed on the
 * way.
 */
#include "game/core/GameSummary.h"

#include "engine/core/Runtime.h"
#include "game/core/SaveManager.h"
#include "game/player/PlayerController.h"
#include "game/resources/BackStacker.h"
#include "game/tutorial/Tutor.h"
#include "game/tutorial/TutorStep.h"
#include "game/ui/UIController.h"

namespace meadow {

namespace {
// Enum names are plain identifiers, but a value outside an enum has none: it is written as its number.
std::string Quoted(const std::string& name) {
    // Escapes nothing, so it suits only names without quotes, backslashes or control characters.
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
        // The comma goes before every entry but the first, so none trails before the closing
        // brace.
        levels += (i > 0 ? "," : "") + Quoted(UpgradeTypeName(type)) + ":" +
                  std::to_string(upgrades.GetUpgradeValueByType(type));
    }
    out.emplace_back("upgradeLevels", levels + "}");

    std::string built = "[";
    // A flag rather than an index, because skipped entries must not produce a comma.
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

    if (const Tutor* tutor = FindObjectOfType<Tutor>()) {
        int step = tutor->GetCurrentStep();
        out.emplace_back("tutorialStep", std::to_string(step));
        // Once the step reaches TUTOR_STEP_COUNT there is no name left, so the task becomes a bare
        // JSON null while the step number is still reported.
        out.emplace_back("tutorialTask", step < TUTOR_STEP_COUNT ? Quoted(TutorStepName(static_cast<TutorStep>(step)))
                                                                 : std::string("null"));
    }
    if (const UIController* ui = FindObjectOfType<UIController>()) {
        const auto& names = MeadowEnumNames(static_cast<UIController::UIPanelType*>(nullptr)).names;
        // A negative value turns into a huge unsigned one here, so the single upper bound check
        // below covers both ends.
        const auto index = static_cast<size_t>(ui->currentUIPanel());
        out.emplace_back("panel", index < names.size() ? Quoted(names[index]) : std::string("null"));
    }
    if (const PlayerController* player = FindObjectOfType<PlayerController>()) {
        if (const BackStacker* stack = player->GetComponent<BackStacker>()) {
            out.emplace_back("carried", "{\"weight\":" + std::to_string(stack->GetWeightBackpack()) +
                                            ",\"capacity\":" + std::to_string(stack->capacity()) + "}");
        }
        // The cast drops the fraction: a speed of 5.9 is reported as 5.
        out.emplace_back("playerSpeed", std::to_string(static_cast<long long>(player->defaultMovementSpeed())));
    }
    return out;
}

} // namespace meadow
