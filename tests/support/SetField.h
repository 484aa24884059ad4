#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

#include <cstring>

namespace meadow::test {

// Writes one editor-set field by name, as a scene file would; false when no such field of that type.
template <class T> bool SetField(Component& component, const char* name, T value) {
    struct Setter : FieldVisitor {
        const char* wanted;
        T value;
        bool done = false;
        void Field(const char* fieldName, const FieldRef& field) override {
            if (std::strcmp(fieldName, wanted) == 0 && field.type == &FieldTypeOf<T>()) {
                *static_cast<T*>(field.ptr) = value;
                done = true;
            }
        }
    } setter;
    setter.wanted = name;
    setter.value = value;
    component.Fields(setter);
    return setter.done;
}

// Reads one editor-set field by name; false when no such field of that type.
template <class T> bool GetField(Component& component, const char* name, T& out) {
    struct Getter : FieldVisitor {
        const char* wanted;
        T* out;
        bool done = false;
        void Field(const char* fieldName, const FieldRef& field) override {
            if (std::strcmp(fieldName, wanted) == 0 && field.type == &FieldTypeOf<T>()) {
                *out = *static_cast<const T*>(field.ptr);
                done = true;
            }
        }
    } getter;
    getter.wanted = name;
    getter.out = &out;
    component.Fields(getter);
    return getter.done;
}

} // namespace meadow::test
