/*
 * Turns an argument kind into a readable word; a value outside the enum falls through the switch
 * and gives "?".
 */
#include "engine/core/Methods.h"

namespace meadow {

const char* ArgumentKindName(ArgumentKind kind) {
    switch (kind) {
    case ArgumentKind::None:
        return "no argument";
    case ArgumentKind::Int:
        return "int";
    case ArgumentKind::Float:
        return "float";
    case ArgumentKind::Bool:
        return "bool";
    case ArgumentKind::String:
        return "string";
    }
    return "?";
}

} // namespace meadow
