#pragma once

#include "engine/storage/PrefsValue.h"

#include <optional>
#include <string>
#include <vector>

namespace meadow {

// Persistent key-value store of typed values (int, float, string), one SQLite table in WAL mode.
//
// Every Set/Delete is committed when it returns, so a process killed right after keeps it; a power
// cut can lose the last commits (never the file), except those of a PowerSafe transaction. Writes
// made inside a Transaction are committed together. Reads come from an in-memory cache that is
// kept true to the file: a write that fails is logged, returns false and leaves the cache as the
// file has it. Reading a key as another type than it was stored with returns the default, except
// GetFloat on an int key, which widens the int. Main thread only. Used before any Open, it opens an
// in-memory store.
class Prefs {
public:
    static constexpr const char* FILE_NAME = "prefs.db";

    enum class Durability {
        // Survives a killed process; a power cut may lose it (together with the commits after it).
        Normal,
        // Also survives a power cut: the log is synced to the disk before the commit returns.
        PowerSafe,
    };
    class Transaction;

    // Opens (or creates) the database file; returns whether writes go to it.
    // - A damaged file (not a database, truncated, another table layout) is moved aside to
    //   <path>.damaged-<UTC time>, the rows that can still be read are kept and a new file starts.
    // - A file that can be read but not written (read-only file or folder, full disk) is read;
    //   writes are tried again each time and fail (logged once) until the store takes them. A
    //   file that SQLite had to open read-only is taken up again only by the next Open.
    // - A path that cannot be opened at all leaves the store in memory only.
    // Each case logs a warning naming the path.
    static bool Open(const std::string& path);
    static void OpenInMemory();
    static void Close();
    // The file read and written; empty when in memory.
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
    // Each returns whether the change reached the store.
    static bool SetInt(const std::string& key, int value);
    static bool SetFloat(const std::string& key, float value);
    static bool SetString(const std::string& key, const std::string& value);
    static bool DeleteKey(const std::string& key);
    static bool DeleteAll();

    // Every key with its typed value, sorted by key.
    static std::vector<PrefsEntry> Keys();
};

// Groups the writes made during its life into one commit: all of them reach the store or none
// does, and then the cache is rolled back with them. A transaction opened inside another joins it
// (its durability too); only the outermost commits. Reads inside see the group's writes.
class Prefs::Transaction {
public:
    explicit Transaction(Durability durability = Durability::Normal);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Ends the scope early (the destructor then does nothing). Returns whether every write of the
    // group so far reached the store; for the outermost, whether the group is committed.
    bool Commit();

private:
    bool _done = false;
    bool _result = true;
};

} // namespace meadow
