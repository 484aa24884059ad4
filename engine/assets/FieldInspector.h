#pragma once

#include "engine/core/Fields.h"

#include <string>
#include <vector>

namespace meadow {

// One line of the inspector: nested fields are indented by depth ("_maps", then "[0]", then "Price").
struct FieldText {
    std::string name;
    std::string kind;
    std::string value;
    int depth = 0;
};

// Lists an object's editor-set fields as text for the debug overlay. Reads only.
class FieldInspector : public FieldVisitor {
public:
    static std::vector<FieldText> Describe(Component& component);
    static std::vector<FieldText> Describe(DataAsset& asset);

    void Field(const char* name, const FieldRef& field) override;
    const std::vector<FieldText>& lines() const { return _lines; }

    // "Farm/Barn/Stall_1" for an object, from the root of its scene.
    static std::string PathOf(const GameObject* object);
    // A value as the inspector shows it.
    static std::string ValueText(const FieldRef& field);
    static std::string KindText(const FieldType& type);

private:
    void Add(const std::string& name, const FieldRef& field, int depth);

    std::vector<FieldText> _lines;
    int _depth = 0;
};

} // namespace meadow
