#pragma once

// Field reflection: each component, data asset or plain struct lists its editor-set fields once,
//     void Fields(FieldVisitor& f) override { f("_capacity", _capacity); f("_backpackPoint", _backpackPoint); }
// and that one list serves the file loader, template cloning and the inspector.
//
// Field kinds: integers, float/double, bool, std::string, Vector2, Vector3, Vector4/Color,
// Quaternion (Euler degrees in files), enums (integers, or names with MEADOW_ENUM_NAMES),
// AnimationCurve, references to scene objects (Transform*, GameObject*, T* and Ref<T> for a
// component type or interface T), Template, pointers to DataAsset types, std::vector of any of
// these, plain structs with their own Fields(FieldVisitor&), and MethodArgument (nothing, or one
// int, float, bool or string).
//
// Limits are declared with the field, f("_spacing", _spacing, Range(0.05f, 100.f)): the loader
// rejects a file whose value lies outside them (for a vector, any component; for a list, any
// element). Floats must be finite in any case. A struct with `bool Validate(std::string& error)`
// is checked once every reference of its file is set; a false return fails the load with the
// message, after the file, object and field.

#include "engine/core/Component.h"
#include "engine/core/DataAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace meadow {

class AnimationCurve;
class FieldVisitor;
class Template;
struct MethodArgument;

enum class FieldKind : uint8_t {
    Int,
    Float,
    Bool,
    String,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Enum,
    Curve,
    Reference, // a scene object of the same file: node, object or component
    Template,
    Asset,
    List,
    Struct,
    Argument, // MethodArgument
};

// The closed interval a value read from a file must lie in.
struct Range {
    constexpr Range(double low, double high) : min(low), max(high) {}
    double min;
    double max;
};

// What a reference field points at in the scene.
enum class RefTarget : uint8_t { Transform, GameObject, Component };

// The names of an enum's values 0, 1, 2, ... in order.
struct EnumNames {
    EnumNames(const char* type, std::initializer_list<const char*> list)
        : typeName(type), names(list.begin(), list.end()) {}
    // The value of a name, or -1.
    int Find(std::string_view name) const {
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    const char* typeName;
    std::vector<std::string> names;
};

// Everything a visitor needs to read, write or copy one value of some C++ type, without
// templates on its side: one constant table per type.
struct FieldType {
    FieldKind kind;
    // Int and Enum: the value as a 64-bit integer within the range of the C++ type.
    int64_t min = 0;
    int64_t max = 0;
    int64_t (*getInt)(const void* field) = nullptr;
    void (*setInt)(void* field, int64_t value) = nullptr;
    // Float: float or double.
    double (*getFloat)(const void* field) = nullptr;
    void (*setFloat)(void* field, double value) = nullptr;
    // Enum: null when the enum registered no names.
    const EnumNames* (*enumNames)() = nullptr;
    // Reference and Asset. A node or object reference is read and written as its GameObject.
    RefTarget target = RefTarget::Component;
    bool weak = false; // Ref<T>
    const std::type_info& (*pointee)() = nullptr;
    bool (*accepts)(Object* candidate) = nullptr;
    Object* (*get)(const void* field) = nullptr;
    void (*set)(void* field, Object* value) = nullptr;
    // List (std::vector).
    const FieldType* element = nullptr;
    size_t (*size)(const void* list) = nullptr;
    void (*resize)(void* list, size_t count) = nullptr;
    void* (*at)(void* list, size_t index) = nullptr;
    // Struct.
    void (*fields)(void* object, FieldVisitor& visitor) = nullptr;
    const std::type_info& (*structType)() = nullptr;
    // Struct: null unless the struct has a Validate hook.
    bool (*validate)(void* object, std::string& error) = nullptr;
};

// One field of one object: its type table, its address and the limits declared with it. The
// limits are held by value, so a visitor may keep the reference after the Fields call.
struct FieldRef {
    const FieldType* type;
    void* ptr;
    std::optional<Range> range = std::nullopt;
};

template <class T> constexpr const FieldType& FieldTypeOf();

namespace fields_detail {

// The kinds the loader checks against a Range: numbers, vectors and lists of them.
template <class T>
struct TakesRange
    : std::bool_constant<(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) || std::is_same_v<T, Vector2> ||
                         std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion>> {};
template <class E, class A> struct TakesRange<std::vector<E, A>> : TakesRange<E> {};

} // namespace fields_detail

// Handed to Fields(FieldVisitor& f); the object calls f("name", field) once per editor-set field.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    template <class T> void operator()(const char* name, T& value) { Field(name, FieldRef{&FieldTypeOf<T>(), &value}); }
    template <class T> void operator()(const char* name, T& value, const Range& range) {
        static_assert(fields_detail::TakesRange<T>::value, "a Range applies to numbers, vectors and lists of them");
        Field(name, FieldRef{&FieldTypeOf<T>(), &value, range});
    }

    virtual void Field(const char* name, const FieldRef& field) = 0;
};

namespace fields_detail {

template <class T> struct IsRef : std::false_type {};
template <class U> struct IsRef<Ref<U>> : std::true_type { using Pointee = U; };

template <class T> struct IsVector : std::false_type {};
template <class E, class A> struct IsVector<std::vector<E, A>> : std::true_type { using Element = E; };

template <class T>
concept HasFields = requires(T& t, FieldVisitor& f) {
    t.Fields(f);
};

template <class T>
concept HasValidate = requires(T& t, std::string& error) {
    { t.Validate(error) } -> std::same_as<bool>;
};

template <class E>
concept NamedEnum = requires {
    MeadowEnumNames(static_cast<E*>(nullptr));
};

template <class T> struct IntTable {
    using Stored = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
    static_assert(sizeof(Stored) < sizeof(int64_t) || std::is_signed_v<Stored>,
                  "64-bit unsigned fields are not supported");
    static const EnumNames* Names() {
        if constexpr (std::is_enum_v<T> && NamedEnum<T>) {
            return &MeadowEnumNames(static_cast<T*>(nullptr));
        } else {
            return nullptr;
        }
    }
    static constexpr FieldType TYPE{
        .kind = std::is_enum_v<T> ? FieldKind::Enum : FieldKind::Int,
        .min = static_cast<int64_t>(std::numeric_limits<Stored>::min()),
        .max = static_cast<int64_t>(std::numeric_limits<Stored>::max()),
        .getInt = [](const void* f) { return static_cast<int64_t>(*static_cast<const T*>(f)); },
        .setInt = [](void* f, int64_t v) { *static_cast<T*>(f) = static_cast<T>(static_cast<Stored>(v)); },
        .enumNames = std::is_enum_v<T> ? &Names : nullptr,
    };
};

template <class T> struct FloatTable {
    static constexpr FieldType TYPE{
        .kind = FieldKind::Float,
        .getFloat = [](const void* f) { return static_cast<double>(*static_cast<const T*>(f)); },
        .setFloat = [](void* f, double v) { *static_cast<T*>(f) = static_cast<T>(v); },
    };
};

template <FieldKind K> struct PlainTable { static constexpr FieldType TYPE{.kind = K}; };

// The object a reference to U is stored from, as the Object the visitors pass around.
template <class U> Object* AsObject(U* p) {
    if (!p) {
        return nullptr;
    }
    if constexpr (std::is_same_v<U, Transform>) {
        return p->gameObject();
    } else if constexpr (std::is_base_of_v<Object, U>) {
        return static_cast<Object*>(p);
    } else {
        return dynamic_cast<Object*>(p);
    }
}

template <class U> U* FromObject(Object* o) {
    if (!o) {
        return nullptr;
    }
    if constexpr (std::is_same_v<U, Transform>) {
        auto* go = dynamic_cast<GameObject*>(o);
        return go ? go->transform() : nullptr;
    } else {
        return dynamic_cast<U*>(o);
    }
}

template <class U> constexpr RefTarget TargetOf() {
    if constexpr (std::is_same_v<U, Transform>) {
        return RefTarget::Transform;
    } else if constexpr (std::is_same_v<U, GameObject>) {
        return RefTarget::GameObject;
    } else {
        return RefTarget::Component;
    }
}

template <class U> struct PointerTable {
    static_assert(std::is_same_v<U, Transform> || std::is_polymorphic_v<U>,
                  "a pointer field points at a Transform, a GameObject, a component type or interface, or a "
                  "DataAsset type");
    static constexpr bool IS_ASSET = std::is_base_of_v<DataAsset, U>;
    static constexpr FieldType TYPE{
        .kind = IS_ASSET ? FieldKind::Asset : FieldKind::Reference,
        .target = TargetOf<U>(),
        .pointee = []() -> const std::type_info& { return typeid(U); },
        .accepts = [](Object* o) { return FromObject<U>(o) != nullptr; },
        .get = [](const void* f) { return AsObject<U>(*static_cast<U* const*>(f)); },
        .set = [](void* f, Object* o) { *static_cast<U**>(f) = FromObject<U>(o); },
    };
};

template <class U> struct RefTable {
    static_assert(std::is_base_of_v<Object, U> && !std::is_base_of_v<DataAsset, U>,
                  "Ref<T> fields point at a GameObject or a component type");
    static constexpr FieldType TYPE{
        .kind = FieldKind::Reference,
        .target = TargetOf<U>(),
        .weak = true,
        .pointee = []() -> const std::type_info& { return typeid(U); },
        .accepts = [](Object* o) { return FromObject<U>(o) != nullptr; },
        .get = [](const void* f) { return AsObject<U>(static_cast<const Ref<U>*>(f)->get()); },
        .set = [](void* f, Object* o) { *static_cast<Ref<U>*>(f) = Ref<U>(FromObject<U>(o)); },
    };
};

template <class E> struct ListTable {
    static_assert(!std::is_same_v<E, bool>, "std::vector<bool> has no element references: use std::vector<int>");
    static constexpr FieldType TYPE{
        .kind = FieldKind::List,
        .element = &FieldTypeOf<E>(),
        .size = [](const void* l) { return static_cast<const std::vector<E>*>(l)->size(); },
        .resize =
            [](void* l, size_t n) {
                auto* v = static_cast<std::vector<E>*>(l);
                v->clear();
                v->resize(n);
            },
        .at = [](void* l, size_t i) { return static_cast<void*>(&(*static_cast<std::vector<E>*>(l))[i]); },
    };
};

using ValidateFn = bool (*)(void* object, std::string& error);

template <class T> constexpr ValidateFn ValidatorOf() {
    if constexpr (HasValidate<T>) {
        return [](void* o, std::string& e) { return static_cast<T*>(o)->Validate(e); };
    } else {
        return nullptr;
    }
}

template <class T> struct StructTable {
    static constexpr FieldType TYPE{
        .kind = FieldKind::Struct,
        .fields = [](void* o, FieldVisitor& f) { static_cast<T*>(o)->Fields(f); },
        .structType = []() -> const std::type_info& { return typeid(T); },
        .validate = ValidatorOf<T>(),
    };
};

} // namespace fields_detail

template <class T> constexpr const FieldType& FieldTypeOf() {
    using namespace fields_detail;
    if constexpr (std::is_same_v<T, bool>) {
        return PlainTable<FieldKind::Bool>::TYPE;
    } else if constexpr ((std::is_integral_v<T> || std::is_enum_v<T>)) {
        return IntTable<T>::TYPE;
    } else if constexpr (std::is_floating_point_v<T>) {
        return FloatTable<T>::TYPE;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return PlainTable<FieldKind::String>::TYPE;
    } else if constexpr (std::is_same_v<T, Vector2>) {
        return PlainTable<FieldKind::Vector2>::TYPE;
    } else if constexpr (std::is_same_v<T, Vector3>) {
        return PlainTable<FieldKind::Vector3>::TYPE;
    } else if constexpr (std::is_same_v<T, Vector4>) {
        return PlainTable<FieldKind::Vector4>::TYPE;
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        return PlainTable<FieldKind::Quaternion>::TYPE;
    } else if constexpr (std::is_same_v<T, AnimationCurve>) {
        return PlainTable<FieldKind::Curve>::TYPE;
    } else if constexpr (std::is_same_v<T, Template>) {
        return PlainTable<FieldKind::Template>::TYPE;
    } else if constexpr (std::is_same_v<T, MethodArgument>) {
        return PlainTable<FieldKind::Argument>::TYPE;
    } else if constexpr (std::is_pointer_v<T>) {
        return PointerTable<std::remove_cv_t<std::remove_pointer_t<T>>>::TYPE;
    } else if constexpr (IsRef<T>::value) {
        return RefTable<typename IsRef<T>::Pointee>::TYPE;
    } else if constexpr (IsVector<T>::value) {
        return ListTable<typename IsVector<T>::Element>::TYPE;
    } else if constexpr (HasFields<T>) {
        return StructTable<T>::TYPE;
    } else {
        static_assert(sizeof(T) == 0, "unsupported field type: see engine/core/Fields.h for the kinds");
    }
}

} // namespace meadow

// Names the values 0, 1, 2, ... of an enum for files ("Milk" instead of 2) and the inspector.
// Put it next to the enum, in the enum's namespace.
#define MEADOW_ENUM_NAMES(Type, ...)                                                                                   \
    inline const ::meadow::EnumNames& MeadowEnumNames(Type*) {                                                         \
        static const ::meadow::EnumNames names(#Type, {__VA_ARGS__});                                                  \
        return names;                                                                                                  \
    }
