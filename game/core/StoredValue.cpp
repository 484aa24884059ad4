/*
 * Turns a stored key into a typed number or an explained absence. The two readers fetch the value
 * once and accept a matching type; otherwise they ask whether the store has anything under the
 * key, so a missing key stays silent while a wrong or unreadable one is logged.
 */
#include "game/core/StoredValue.h"

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"

namespace meadow {

bool StoredValue::Exists(const std::string& key) {
    return Prefs::HasKey(key) || !Prefs::Unreadable(key).empty();
}

std::string StoredValue::Describe(const std::string& key) {
    std::optional<PrefsValue> value = Prefs::Get(key);
    if (!value) {
        std::string why = Prefs::Unreadable(key);
        return why.empty() ? "missing" : "unreadable (" + why + ")";
    }
    if (std::holds_alternative<int>(*value)) {
        return "an integer";
    }
    return std::holds_alternative<float>(*value) ? "a real number" : "a text";
}

std::optional<int> StoredValue::ReadInt(const std::string& key, const std::string& owner) {
    std::optional<PrefsValue> value = Prefs::Get(key);
    if (value && std::holds_alternative<int>(*value)) {
        return std::get<int>(*value);
    }
    if (Exists(key)) {
        Log::Warning(owner + ": " + key + " is " + Describe(key) + ", not an integer");
    }
    return std::nullopt;
}

std::optional<float> StoredValue::ReadFloat(const std::string& key, const std::string& owner) {
    std::optional<PrefsValue> value = Prefs::Get(key);
    if (value && std::holds_alternative<float>(*value)) {
        return std::get<float>(*value);
    }
    // A stored integer 3 comes back as 3.0. ReadInt has no opposite step: a stored real 3.0 gives
    // none and a warning, because dropping a fraction could hide a wrong save.
    if (value && std::holds_alternative<int>(*value)) {
        return static_cast<float>(std::get<int>(*value));
    }
    if (Exists(key)) {
        Log::Warning(owner + ": " + key + " is " + Describe(key) + ", not a number");
    }
    return std::nullopt;
}

} // namespace meadow
