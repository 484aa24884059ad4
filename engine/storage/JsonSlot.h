/*
 * Describes a field as a kind, an address and, where needed, a table of functions, so that a
 * serialiser can handle values whose C++ type it never sees. JsonSlot::Of picks the kind at
 * compile time and attaches the constant table that JsonSlotTable builds for integers, enums,
 * records and vectors. Bool, float, double and string slots carry no table, because the serialiser
 * casts target itself. A slot owns nothing and is good only while the value stays in place.
 */
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace meadow {

class JsonFields;
struct JsonSlot;

using JsonSlotFn = void (*)(void* context, const JsonSlot& slot);

// What a serialiser needs to reach one value of a record, whatever its C++ type: the record
// header stays free of any JSON library and each value type costs one constant table.
struct JsonSlotOps {
    // Each table fills only the entries for its own kind and leaves the other functions null, so
    // check the kind before calling one.
    long long min = 0;
    long long max = 0;
    long long (*getInteger)(const void* target) = nullptr;
    void (*setInteger)(void* target, long long value) = nullptr;
    void (*fields)(void* record, JsonFields& fields) = nullptr;
    size_t (*size)(const void* array) = nullptr;
    void (*resize)(void* array, size_t count) = nullptr;
    void (*element)(void* array, size_t index, JsonSlotFn fn, void* context) = nullptr;
};

template <class T>
concept JsonRecord = requires(T& record, JsonFields& fields) {
    record.Fields(fields);
};

// bool is left out because it has a Kind of its own.
template <class T>
concept JsonInteger = (std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>;

struct JsonSlot {
    // Integers and enums go through ops (as long long with their range); records and vectors too.
    enum class Kind : unsigned char { Integer, Float, Double, Bool, String, Record, Array };

    Kind kind;
    void* target;
    const JsonSlotOps* ops;

    template <class T> static JsonSlot Of(T& value);
};

// Left undefined for unsupported types, which lets the last test in Of fail quietly and reach its
// readable message.
template <class T> struct JsonSlotTable;

template <JsonInteger T> struct JsonSlotTable<T> {
    using Stored = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
    // Values travel as long long, which cannot hold the upper half of an unsigned 64-bit range.
    static_assert(sizeof(Stored) < sizeof(long long) || std::is_signed_v<Stored>,
                  "64-bit unsigned fields are not supported");
    // For an enum the range is that of its underlying type, so a number without a matching
    // enumerator is accepted.
    static constexpr JsonSlotOps OPS{
        .min = static_cast<long long>(std::numeric_limits<Stored>::min()),
        .max = static_cast<long long>(std::numeric_limits<Stored>::max()),
        .getInteger = [](const void* t) { return static_cast<long long>(*static_cast<const T*>(t)); },
        .setInteger = [](void* t, long long v) { *static_cast<T*>(t) = static_cast<T>(static_cast<Stored>(v)); },
    };
};

template <JsonRecord T> struct JsonSlotTable<T> {
    static constexpr JsonSlotOps OPS{
        .fields = [](void* r, JsonFields& f) { static_cast<T*>(r)->Fields(f); },
    };
};

template <class E> struct JsonSlotTable<std::vector<E>> {
    static constexpr JsonSlotOps OPS{
        .size = [](const void* a) { return static_cast<const std::vector<E>*>(a)->size(); },
        .resize =
            [](void* a, size_t n) {
                auto* v = static_cast<std::vector<E>*>(a);
                // Emptied first, so that resize builds new elements instead of keeping old
                // contents.
                v->clear();
                v->resize(n);
            },
        .element =
            [](void* a, size_t i, JsonSlotFn fn, void* context) {
                auto& v = *static_cast<std::vector<E>*>(a);
                if constexpr (std::is_same_v<E, bool>) {
                    // vector<bool> has no element references.
                    bool b = v[i];
                    // The slot points at the local copy, so whatever a reader stores there has to
                    // be put back into the vector.
                    fn(context, JsonSlot::Of(b));
                    v[i] = b;
                } else {
                    fn(context, JsonSlot::Of(v[i]));
                }
            },
    };
};

// Defined after the tables because it uses them, while the vector table calls it in turn for its
// elements.
template <class T> JsonSlot JsonSlot::Of(T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return {Kind::Bool, &value, nullptr};
    } else if constexpr (std::is_same_v<T, float>) {
        return {Kind::Float, &value, nullptr};
    } else if constexpr (std::is_same_v<T, double>) {
        return {Kind::Double, &value, nullptr};
    } else if constexpr (std::is_same_v<T, std::string>) {
        return {Kind::String, &value, nullptr};
    } else if constexpr (JsonInteger<T>) {
        return {Kind::Integer, &value, &JsonSlotTable<T>::OPS};
    } else if constexpr (JsonRecord<T>) {
        return {Kind::Record, &value, &JsonSlotTable<T>::OPS};
    } else if constexpr (requires { JsonSlotTable<T>::OPS.element; }) {
        return {Kind::Array, &value, &JsonSlotTable<T>::OPS};
    } else {
        // The condition depends on T, so it fails only when an unsupported type really gets here.
        static_assert(sizeof(T) == 0, "JSON fields are integers, enums, float, double, bool, std::string, records "
                                      "with Fields(JsonFields&) or std::vector of these");
    }
}

} // namespace meadow
