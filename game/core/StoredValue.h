#pragma once

#include <optional>
#include <string>

namespace meadow {

// The loaders' view of one stored key: what it holds in the words of a warning, and its number
// when it holds one of the right type.
class StoredValue {
public:
    StoredValue() = delete;

    // Whether the store has a row for key, readable or not.
    static bool Exists(const std::string& key);
    // "missing", "unreadable (<why>)", "an integer", "a real number" or "a text".
    static std::string Describe(const std::string& key);
    // The integer under key. Absent: none. Of another type or unreadable: none, and a warning from
    // owner naming the key and what it holds.
    static std::optional<int> ReadInt(const std::string& key, const std::string& owner);
    // As ReadInt for a float; an integer widens.
    static std::optional<float> ReadFloat(const std::string& key, const std::string& owner);
};

} // namespace meadow
