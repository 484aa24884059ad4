#pragma once

#include <string>

namespace meadow {

// Outcome of reading a record; error names the field path, e.g. "BuilderDatas[2].Status: expected bool".
struct JsonResult {
    bool ok = true;
    std::string error;

    explicit operator bool() const { return ok; }
};

} // namespace meadow
