/*
 * Turns a C++ type into a name for people, preferring the registered name and otherwise cutting
 * the demangled one short.
 */
#include "engine/assets/detail/TypeNames.h"

#include "engine/core/ComponentRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeindex>

namespace meadow {

std::string TypeNames::Of(const std::type_info& type) {
    std::string registered = ComponentRegistry::NameOf(std::type_index(type));
    if (!registered.empty()) {
        return registered;
    }
    int status = 0;
    // The demangler returns a malloc'd buffer, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // For example, "meadow::AudioClip" becomes "AudioClip".
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

} // namespace meadow
