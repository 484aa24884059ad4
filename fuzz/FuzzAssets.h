#pragma once

#include <string>

namespace meadow::fuzz {

// An assets folder for the asset targets: the project's assets, linked file by file, so that the
// input may refer to every real template and data asset, plus the file the input is written to.
class FuzzAssets {
public:
    // Called first in every run: creates the folder once per process and makes it the assets
    // root, and empties the log.
    static void Install();
    // Writes the input as <root>/<folder>/Fuzz.json and forgets everything loaded before.
    static void WriteInput(const std::string& folder, const unsigned char* data, size_t size);
};

} // namespace meadow::fuzz
