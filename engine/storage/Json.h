#pragma once

#include "engine/storage/JsonFields.h"
#include "engine/storage/JsonResult.h"

#include <string>
#include <string_view>
#include <utility>

namespace meadow {

// Records as compact JSON: no spaces, fields in declaration order, enums as integers, floats in
// the shortest text that reads back to the same value (non-finite ones as null).
class Json {
public:
    template <JsonRecord T> static std::string ToJson(const T& record) {
        // Fields() is one list for reading and writing, so it is not const; writing never changes it.
        return Write(JsonSlot::Of(const_cast<T&>(record)));
    }

    // Reads text into record. Fields absent from the text keep the values record has; unknown
    // fields are ignored. On any error (malformed text, wrong type, number out of range) record
    // is left exactly as it was and the result says what and where. Never throws.
    template <JsonRecord T> static JsonResult FromJson(std::string_view text, T& record) {
        if constexpr (std::is_copy_constructible_v<T> && std::is_move_assignable_v<T>) {
            T copy = record;
            JsonResult result = Read(text, JsonSlot::Of(copy));
            if (result.ok) {
                record = std::move(copy);
            }
            return result;
        } else {
            return Read(text, JsonSlot::Of(record));
        }
    }

private:
    static std::string Write(const JsonSlot& record);
    static JsonResult Read(std::string_view text, const JsonSlot& record);
};

} // namespace meadow
