/*
 * Translates between keys and their names, using one table for both directions.
 */
#include "engine/input/Key.h"

#include <array>
#include <cstring>

namespace meadow {

namespace {
// Each name stands at its key's value. A new key needs its name at the same place, since a missing
// one would leave a null pointer for strcmp to read.
constexpr std::array<const char*, static_cast<size_t>(Key::Count)> NAMES = {
    "None",       "A",      "B",      "C",      "D",      "E",      "F",      "G",       "H",         "I",
    "J",          "K",      "L",      "M",      "N",      "O",      "P",      "Q",       "R",         "S",
    "T",          "U",      "V",      "W",      "X",      "Y",      "Z",      "Alpha0",  "Alpha1",    "Alpha2",
    "Alpha3",     "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9", "UpArrow", "DownArrow", "LeftArrow",
    "RightArrow", "Space",  "Escape", "Tab",    "Enter",  "F1",     "F2",     "F3",      "F4",        "F5",
    "F6",         "F7",     "F8",     "F9",     "F10",    "F11",    "F12"};
} // namespace

const char* KeyName(Key key) {
    auto index = static_cast<size_t>(key);
    return index < NAMES.size() ? NAMES[index] : NAMES[0];
}

// Matches case exactly. None also stands for failure, so a caller that must tell "None" from an
// unknown name has to compare the text.
Key KeyFromName(const char* name) {
    if (name == nullptr) {
        return Key::None;
    }
    for (size_t i = 0; i < NAMES.size(); ++i) {
        if (std::strcmp(NAMES[i], name) == 0) {
            return static_cast<Key>(i);
        }
    }
    return Key::None;
}

} // namespace meadow
