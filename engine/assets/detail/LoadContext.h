#pragma once

#include "engine/core/Fields.h"

#include <string>
#include <vector>

namespace meadow {

// A reference by path read from a file, set once the whole file is built.
struct PendingReference {
    FieldRef field;
    std::string path;
    // The message prefix naming the file, the object and the field.
    std::string where;
};

// A struct with a Validate hook, checked once the whole file is built and its references are set.
struct PendingCheck {
    FieldRef field;
    std::string where;
};

// What reading one file needs beyond the text.
struct LoadContext {
    explicit LoadContext(std::string fileName, bool references = true)
        : file(std::move(fileName)), objectReferences(references) {}

    std::string file;             // as messages name it
    bool objectReferences = true; // data assets refer to files only
    std::vector<PendingReference> pending;
    std::vector<PendingCheck> checks;
};

} // namespace meadow
