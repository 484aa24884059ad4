#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace meadow {

// Writes RGBA pixels (rows from the top) as a PNG file.
class PngWriter {
public:
    static bool Write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
};

} // namespace meadow
