#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace meadow {

// Reads asset JSON (comments allowed); a malformed text is an error naming the file and where.
class JsonFile {
public:
    static bool Read(const std::string& path, const std::string& displayName, nlohmann::json& out, std::string& error);
    static bool Parse(const std::string& text, const std::string& displayName, nlohmann::json& out, std::string& error);
    // "string \"abc\"", "number 2.5", "object", ... for messages.
    static std::string Describe(const nlohmann::json& value);
    // The first key of an object that is not in the allowed list, or "".
    static std::string UnknownKey(const nlohmann::json& object, std::initializer_list<const char*> allowed);
};

} // namespace meadow
