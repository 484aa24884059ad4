#pragma once

#include "engine/assets/detail/LoadContext.h"
#include "engine/core/Fields.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace meadow {

// Reads field values from file JSON into objects through their Fields lists. References to scene
// objects are queued in the context; templates and data assets are loaded as they are met.
class FieldReader {
public:
    using Visit = std::function<void(FieldVisitor&)>;

    // Sets the fields named in `fields` (an object) and leaves the others as they are. prefix names
    // the file, object and component for messages; labelPrefix is put before each field's name
    // ("_maps[1].").
    static bool ReadFields(const Visit& visit, const nlohmann::json& fields, const std::string& prefix,
                           const std::string& labelPrefix, LoadContext& context, std::string& error);
    static bool ReadValue(const FieldRef& field, const nlohmann::json& value, const std::string& prefix,
                          const std::string& label, LoadContext& context, std::string& error);
    // Runs the queued Validate hooks, in the order their structs were read.
    static bool RunChecks(LoadContext& context, std::string& error);
};

} // namespace meadow
