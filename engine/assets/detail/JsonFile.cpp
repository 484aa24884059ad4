/*
 * Turns asset file text into JSON documents and supplies the wording for messages about values and
 * keys that do not fit. Read takes a document that a prefetch worker has already parsed, or else
 * loads the file's bytes and passes them to Parse.
 */
#include "engine/assets/detail/JsonFile.h"

#include "engine/assets/detail/JsonPrefetch.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace meadow {

bool JsonFile::Read(const std::string& path, const std::string& displayName, nlohmann::json& out, std::string& error) {
    // Take moves the document out, so a second Read of the same path goes to the disk. It also
    // returns false for a file the worker failed on, which is then reported from here.
    if (JsonPrefetch::Take(path, out)) {
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = displayName + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), displayName, out, error);
}

bool JsonFile::Parse(const std::string& text, const std::string& displayName, nlohmann::json& out, std::string& error) {
    // The library reports where the text broke only through its exception; it stops here. Not only
    // a parse_error: a number beyond a double (1e1111) is an out_of_range.
    try {
        out = nlohmann::json::parse(text, nullptr, true, true);
    } catch (const nlohmann::json::exception& e) {
        error = displayName + ": malformed JSON: " + e.what();
        return false;
    }
    return true;
}

std::string JsonFile::Describe(const nlohmann::json& value) {
    if (value.is_string()) {
        return "string " + value.dump();
    }
    if (value.is_number()) {
        return "number " + value.dump();
    }
    if (value.is_boolean()) {
        return "bool " + value.dump();
    }
    if (value.is_array() || value.is_object()) {
        std::string text = value.dump();
        // The limit counts the dumped text: [1,2,3] is 7 characters and gives "array [1,2,3]",
        // while a longer list gives just "array".
        return text.size() <= 40 ? std::string(value.type_name()) + " " + text : value.type_name();
    }
    return value.type_name();
}

std::string JsonFile::UnknownKey(const nlohmann::json& object, std::initializer_list<const char*> allowed) {
    // The library keeps object keys sorted, so the first unknown key is first by name, not by
    // place in the file.
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char* a : allowed) {
            if (it.key() == a) {
                known = true;
                break;
            }
        }
        if (!known) {
            return it.key();
        }
    }
    return {};
}

} // namespace meadow
