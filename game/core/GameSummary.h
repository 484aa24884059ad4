#pragma once

#include <string>
#include <utility>
#include <vector>

namespace meadow {

// The game's state for the app's --report json: (name, JSON-encoded value) pairs.
class GameSummary {
public:
    // "money" (integer), "upgradeLevels" (object: upgrade type name -> level) and
    // "builtConstructions" (array of the names of the bought constructions, in record order),
    // all from the live save records; "tutorialStep", "tutorialTask", "panel" (the current panel's
    // type name) and "carried" from the scene when it has them.
    static std::vector<std::pair<std::string, std::string>> Collect();
};

} // namespace meadow
