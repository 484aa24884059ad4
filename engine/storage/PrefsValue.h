#pragma once

#include <string>
#include <variant>

namespace meadow {

// A stored preference: the alternative held is the type it was set with.
using PrefsValue = std::variant<int, float, std::string>;

struct PrefsEntry {
    std::string key;
    PrefsValue value;
};

} // namespace meadow
