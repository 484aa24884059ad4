#pragma once

#include <string>

namespace meadow::test {

// Writes one row into a Prefs file behind the store's back, as damage or another writer would:
// type is the stored type column (0 int, 1 float, 2 string, anything else unknown) and value an
// SQL literal ("NULL", "'text'", "x'00ff'", "2.5"). The store must be closed. False with a message
// in error when the file cannot be written.
bool WriteRawPrefsRow(const std::string& file, const std::string& key, int type, const std::string& value,
                      std::string& error);

} // namespace meadow::test
