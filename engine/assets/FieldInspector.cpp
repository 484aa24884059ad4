/*
 * Turns an object's fields into lines of text by acting as the visitor of its Fields method.
 * Describe creates an inspector, Fields calls Field for each entry, and Add appends a line before
 * descending into lists and structs, so a parent stands directly above its children. KindText and
 * ValueText do the formatting from the FieldType's kind and its accessor functions, without
 * needing the C++ type of the field. The current depth is kept in _depth, because Field has no
 * parameter for it.
 */
#include "engine/assets/FieldInspector.h"

#include "engine/anim/AnimationCurve.h"
#include "engine/assets/Template.h"
#include "engine/assets/detail/TypeNames.h"
#include "engine/core/Methods.h"

#include <cmath>
#include <cstdio>

namespace meadow {

namespace {

// Rounded so that Euler angles read back from a quaternion show as written ("90", not "-0" or "89.99999").
std::string Number(double v) {
    // Keeps four decimals: 89.99999 scales to 899999.9, rounds to 900000 and comes back as 90.
    v = std::round(v * 1e4) / 1e4;
    // Negative zero compares equal to zero, so this assignment drops its sign.
    if (v == 0.0) {
        v = 0.0;
    }
    char buf[32];
    // %g also limits the text to six significant digits, so 1234567 shows as 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Reads n consecutive floats. Callers pass the address of x, which relies on the components lying
// next to each other in memory.
std::string Floats(const float* v, int n) {
    std::string out = "(";
    for (int i = 0; i < n; ++i) {
        out += (i ? ", " : "") + Number(v[i]);
    }
    return out + ")";
}

} // namespace

std::vector<FieldText> FieldInspector::Describe(Component& component) {
    FieldInspector inspector;
    component.Fields(inspector);
    return inspector._lines;
}

std::vector<FieldText> FieldInspector::Describe(DataAsset& asset) {
    FieldInspector inspector;
    asset.Fields(inspector);
    return inspector._lines;
}

void FieldInspector::Field(const char* name, const FieldRef& field) {
    Add(name, field, _depth);
}

// Takes the depth as an argument for list elements, but struct members arrive through Field and
// take theirs from _depth. For a list "_maps" of structs at depth 0, "[0]" is added at 1, _depth
// becomes 2 for its fields, and "Price" lands at 2.
void FieldInspector::Add(const std::string& name, const FieldRef& field, int depth) {
    _lines.push_back(FieldText{name, KindText(*field.type), ValueText(field), depth});
    const FieldType& t = *field.type;
    if (t.kind == FieldKind::List) {
        const size_t n = t.size(field.ptr);
        for (size_t i = 0; i < n; ++i) {
            Add("[" + std::to_string(i) + "]", FieldRef{t.element, t.at(field.ptr, i)}, depth + 1);
        }
    } else if (t.kind == FieldKind::Struct) {
        // Restored afterwards, so fields that follow the struct return to their own level, also
        // when structs are nested.
        const int saved = _depth;
        _depth = depth + 1;
        t.fields(field.ptr, *this);
        _depth = saved;
    }
}

std::string FieldInspector::PathOf(const GameObject* object) {
    if (!object) {
        return "null";
    }
    std::string path = object->name();
    // Walks up to the root, putting each parent's name in front of the path built so far.
    for (const Transform* p = object->transform()->parent(); p; p = p->parent()) {
        path = p->gameObject()->name() + "/" + path;
    }
    return path;
}

std::string FieldInspector::KindText(const FieldType& type) {
    switch (type.kind) {
    case FieldKind::Int:
        return "int";
    case FieldKind::Float:
        return "float";
    case FieldKind::Bool:
        return "bool";
    case FieldKind::String:
        return "string";
    case FieldKind::Vector2:
        return "Vector2";
    case FieldKind::Vector3:
        return "Vector3";
    case FieldKind::Vector4:
        return "Vector4";
    case FieldKind::Quaternion:
        return "Quaternion";
    case FieldKind::Enum: {
        // An enum may come without a name table; it then shows as plain "enum" and its value as a
        // number.
        const EnumNames* names = type.enumNames ? type.enumNames() : nullptr;
        return names ? names->typeName : "enum";
    }
    case FieldKind::Curve:
        return "AnimationCurve";
    case FieldKind::Reference: {
        std::string name = TypeNames::Of(type.pointee());
        return type.weak ? "Ref<" + name + ">" : name;
    }
    case FieldKind::Template:
        return "Template";
    case FieldKind::Asset:
        return TypeNames::Of(type.pointee());
    case FieldKind::List:
        // Recurses into the element type, so a list of int lists reads "list of list of int".
        return "list of " + KindText(*type.element);
    case FieldKind::Struct:
        return TypeNames::Of(type.structType());
    case FieldKind::Argument:
        return "argument";
    }
    return "?";
}

std::string FieldInspector::ValueText(const FieldRef& field) {
    const FieldType& t = *field.type;
    const void* p = field.ptr;
    switch (t.kind) {
    case FieldKind::Int:
        return std::to_string(t.getInt(p));
    case FieldKind::Enum: {
        const int64_t v = t.getInt(p);
        const EnumNames* names = t.enumNames ? t.enumNames() : nullptr;
        // The value is used directly as an index into the names, so one outside the table falls
        // through to its number.
        if (names && v >= 0 && v < static_cast<int64_t>(names->names.size())) {
            return names->names[static_cast<size_t>(v)];
        }
        return std::to_string(v);
    }
    case FieldKind::Float:
        return Number(t.getFloat(p));
    case FieldKind::Bool:
        return *static_cast<const bool*>(p) ? "true" : "false";
    case FieldKind::String:
        return *static_cast<const std::string*>(p);
    case FieldKind::Vector2:
        return Floats(&static_cast<const Vector2*>(p)->x, 2);
    case FieldKind::Vector3:
        return Floats(&static_cast<const Vector3*>(p)->x, 3);
    case FieldKind::Vector4:
        return Floats(&static_cast<const Vector4*>(p)->x, 4);
    case FieldKind::Quaternion: {
        // Shown as three Euler angles, not as the four stored components.
        Vector3 e = EulerAngles(*static_cast<const Quaternion*>(p));
        return Floats(&e.x, 3);
    }
    case FieldKind::Curve: {
        const auto& keys = static_cast<const AnimationCurve*>(p)->Keys();
        std::string out = "[";
        for (size_t i = 0; i < keys.size(); ++i) {
            const float k[4] = {keys[i].time, keys[i].value, keys[i].inTangent, keys[i].outTangent};
            out += (i ? ", " : "") + Floats(k, 4);
        }
        return out + "]";
    }
    case FieldKind::Reference: {
        // The pointer is an Object, so casts pick the text: a game object gives its path, a
        // component adds its type to its owner's path, and anything else gives its name.
        Object* o = t.get(p);
        if (!o) {
            return "null";
        }
        if (auto* go = dynamic_cast<GameObject*>(o)) {
            return PathOf(go);
        }
        if (auto* c = dynamic_cast<Component*>(o)) {
            return PathOf(c->gameObject()) + " (" + TypeNames::Of(typeid(*c)) + ")";
        }
        return o->name();
    }
    case FieldKind::Template: {
        const auto* handle = static_cast<const Template*>(p);
        // An empty name stands for an unset template, so the handle is not resolved here.
        return handle->name().empty() ? "null" : "template:" + handle->name();
    }
    case FieldKind::Asset: {
        Object* o = t.get(p);
        return o ? "asset:" + o->name() : "null";
    }
    case FieldKind::List:
        // Just the count; Add lists the elements on lines of their own.
        return std::to_string(t.size(p)) + " items";
    case FieldKind::Struct:
        return "";
    case FieldKind::Argument: {
        const auto& value = static_cast<const MethodArgument*>(p)->value;
        if (const int* i = std::get_if<int>(&value)) {
            return std::to_string(*i);
        }
        if (const float* f = std::get_if<float>(&value)) {
            return Number(*f);
        }
        if (const bool* b = std::get_if<bool>(&value)) {
            return *b ? "true" : "false";
        }
        if (const std::string* s = std::get_if<std::string>(&value)) {
            // Quoted so that the string "5" can be told from the number 5, and an empty string
            // from no argument.
            return "\"" + *s + "\"";
        }
        return "none";
    }
    }
    return "";
}

} // namespace meadow
