/*
 * Renders one recorded call as a line of text, leaving out the params and the value when there are
 * none.
 */
#include "engine/services/ServiceCall.h"

#include <charconv>

namespace meadow {

std::string ServiceCall::Describe() const {
    std::string text = service + "." + method + "(" + id;
    if (!params.empty()) {
        text += ", {";
        bool first = true;
        for (const auto& [key, param] : params) {
            text += (first ? "" : ", ") + key + ": ";
            first = false;
            if (const int* i = std::get_if<int>(&param)) {
                text += std::to_string(*i);
            } else {
                text += '"' + std::get<std::string>(param) + '"';
            }
        }
        text += "}";
    }
    // to_chars gives the shortest text that reads back to the same float: 3.0f prints as 3 and
    // 0.1f as 0.1.
    if (value) {
        char number[32];
        auto end = std::to_chars(number, number + sizeof number, *value).ptr;
        text += ", " + std::string(number, end);
    }
    return text + ")";
}

} // namespace meadow
