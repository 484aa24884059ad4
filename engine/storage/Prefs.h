#pragma once

#include "engine/storage/PrefsValue.h"

#include <optional>
#include <string>
#include <vector>

namespace meadow {

// Persistent key-value store of typed values (int, float, string), one SQLite table in WAL mode.
//
// Every Set/Delete is committed when it returns, so a process killed right after keeps it. Reads
// come from an in-memory mirror and never touch the disk. Reading a key as another type than it
// was stored with returns the default, except GetFloat on an int key, which widens the int.
// Main thread only. Used before any Open, it opens an in-memory store.
class Prefs {
public:
    static constexpr const char* FILE_NAME = "prefs.db";

    // Opens (or creates) the database file. If it cannot be opened or written, logs a warning
    // naming the path and keeps working in memory (seeded with whatever could still be read).
    // Returns whether the file is in use.
    static bool Open(const std::string& path);
    static void OpenInMemory();
    static void Close();
    // The file in use; empty when in memory.
    static const std::string& Path();

    static bool HasKey(const std::string& key);
    // The value with the type it was stored with; none when absent.
    static std::optional<PrefsValue> Get(const std::string& key);
    // Why the file's row for key could not be read when the store was opened (an unknown type, a
    // value of another kind than its type); empty when it was read or is absent. Such a key reads
    // as absent until it is written again.
    static std::string Unreadable(const std::string& key);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Every key with its typed value, sorted by key.
    static std::vector<PrefsEntry> Keys();
};

} // namespace meadow
