#pragma once

#include <string>
#include <typeinfo>

namespace meadow {

// Readable names of C++ types for messages and the inspector.
class TypeNames {
public:
    // The registered name of a component or data-asset type, else the class name without namespaces.
    static std::string Of(const std::type_info& type);
};

} // namespace meadow
