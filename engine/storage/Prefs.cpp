#include "engine/storage/Prefs.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace meadow {

namespace {

// Stored in the type column; the value column has no declared type, so SQLite keeps each value
// exactly as bound.
enum StoredType { STORED_INT = 0, STORED_FLOAT = 1, STORED_STRING = 2 };

// Copies the WAL back into the database on its own thread and connection. A checkpoint syncs the
// files (milliseconds, measured at over 10 ms); run inside a commit on the main thread, as SQLite
// does by default every 1000 pages, it would make a frame hitch every thousand saves or so.
class Checkpointer {
public:
    static constexpr int WAL_FRAMES = 200;
    static constexpr int WAL_FRAMES_LIMIT = 4000;

    ~Checkpointer() { Stop(); }

    void Start(const std::string& path) {
        // The pragma makes the new connection read the file; until then it does not know it is in WAL.
        if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_exec(_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close(_db);
            _db = nullptr;
            return;
        }
        _stop = false;
        _thread = std::thread([this] { Run(); });
    }

    void Stop() {
        if (_thread.joinable()) {
            {
                std::lock_guard lock(_mutex);
                _stop = true;
            }
            _wake.notify_one();
            _thread.join();
        }
        sqlite3_close(_db);
        _db = nullptr;
    }

    // Called by SQLite after every commit on the main connection.
    static int OnCommit(void* self, sqlite3* db, const char*, int frames) {
        auto* checkpointer = static_cast<Checkpointer*>(self);
        if (frames >= WAL_FRAMES_LIMIT || !checkpointer->_thread.joinable()) {
            // Writes come faster than the thread can copy them (a WAL only restarts once fully
            // copied), or there is no thread: bound the WAL here, at the cost of this commit.
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        } else if (frames >= WAL_FRAMES) {
            {
                std::lock_guard lock(checkpointer->_mutex);
                checkpointer->_wanted = true;
            }
            checkpointer->_wake.notify_one();
        }
        return SQLITE_OK;
    }

private:
    sqlite3* _db = nullptr;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _wanted = false;
    bool _stop = false;

    void Run() {
        std::unique_lock lock(_mutex);
        while (true) {
            _wake.wait(lock, [this] { return _wanted || _stop; });
            if (_stop) {
                return;
            }
            _wanted = false;
            lock.unlock();
            // Passive: never waits for or blocks the writer; what it cannot copy now, the next one will.
            sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
        }
    }
};

class Store {
public:
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    std::string path;
    std::map<std::string, PrefsValue, std::less<>> values;
    // Keys whose stored row could not be read, with the reason; forgotten when the key is written.
    std::map<std::string, std::string, std::less<>> unreadable;
    bool open = false;
    Checkpointer checkpointer;

    ~Store() { CloseDb(); }

    void CloseDb() {
        checkpointer.Stop();
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        sqlite3_finalize(removeAll);
        upsert = remove = removeAll = nullptr;
        if (db != nullptr) {
            sqlite3_close(db);
            db = nullptr;
        }
    }

    // Empty on success, else what went wrong.
    std::string Exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) {
            return {};
        }
        std::string error = message != nullptr ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        return error;
    }

    std::string Prepare(const char* sql, sqlite3_stmt** statement) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK) {
            return sqlite3_errmsg(db);
        }
        return {};
    }

    std::string Setup(bool file) {
        std::string error;
        if (file) {
            // Read what is there first, so a store that turns out read-only still shows it.
            sqlite3_busy_timeout(db, 200);
            error = LoadIfPresent();
            if (error.empty() && sqlite3_db_readonly(db, "main") == 1) {
                error = "read-only";
            }
            // WAL with synchronous=NORMAL: a commit is in the OS once sqlite3_step returns, so it
            // survives a crash or kill of the process; only a power cut can lose the last commits
            // (never the database). FULL would fsync on every set, which costs milliseconds on
            // phone flash, a visible hitch for a game that saves while playing.
            if (error.empty()) {
                error = Exec("PRAGMA journal_mode=WAL");
            }
            if (error.empty()) {
                error = Exec("PRAGMA synchronous=NORMAL");
            }
            if (error.empty()) {
                // Gives the disk back once the WAL restarts after a long burst of writes.
                error = Exec("PRAGMA journal_size_limit=4194304");
            }
            if (error.empty()) {
                sqlite3_wal_hook(db, &Checkpointer::OnCommit, &checkpointer);
            }
        }
        if (error.empty()) {
            error = Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                         "value) WITHOUT ROWID");
        }
        if (error.empty()) {
            error = Prepare("INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                            "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                            &upsert);
        }
        if (error.empty()) {
            error = Prepare("DELETE FROM prefs WHERE key = ?1", &remove);
        }
        if (error.empty()) {
            error = Prepare("DELETE FROM prefs", &removeAll);
        }
        return error;
    }

    std::string LoadIfPresent() {
        sqlite3_stmt* query = nullptr;
        std::string error = Prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", &query);
        if (!error.empty()) {
            return error;
        }
        int rc = sqlite3_step(query);
        sqlite3_finalize(query);
        if (rc == SQLITE_ROW) {
            return Load();
        }
        return rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db);
    }

    // Stores the row's value under key; else says why it cannot be read. Each type takes one
    // storage class only (a float also an integer, NaN is NULL): anything else is not a value
    // Prefs wrote, and reading it as 0 would pass off damage as data.
    std::string Decode(sqlite3_stmt* row, const std::string& key) {
        const int type = sqlite3_column_int(row, 1);
        const int storage = sqlite3_column_type(row, 2);
        switch (type) {
        case STORED_INT: {
            if (storage != SQLITE_INTEGER) {
                return "an integer key holds " + StorageName(storage);
            }
            sqlite3_int64 v = sqlite3_column_int64(row, 2);
            values[key] = static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
            return {};
        }
        case STORED_FLOAT:
            if (storage == SQLITE_NULL) {
                values[key] = NAN;
            } else if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) {
                values[key] = static_cast<float>(sqlite3_column_double(row, 2));
            } else {
                return "a float key holds " + StorageName(storage);
            }
            return {};
        case STORED_STRING: {
            if (storage != SQLITE_TEXT) {
                return "a string key holds " + StorageName(storage);
            }
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
            values[key] = std::string(bytes != nullptr ? bytes : "", sqlite3_column_bytes(row, 2));
            return {};
        }
        default:
            return "unknown type " + std::to_string(type);
        }
    }

    static std::string StorageName(int storage) {
        switch (storage) {
        case SQLITE_INTEGER:
            return "an integer";
        case SQLITE_FLOAT:
            return "a real number";
        case SQLITE_TEXT:
            return "a text";
        case SQLITE_BLOB:
            return "a blob";
        default:
            return "null";
        }
    }

    std::string Load() {
        sqlite3_stmt* select = nullptr;
        std::string error = Prepare("SELECT key, type, value FROM prefs", &select);
        if (!error.empty()) {
            return error;
        }
        int rc;
        while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
            auto text = [&](int column) {
                const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(select, column));
                return std::string(bytes != nullptr ? bytes : "", sqlite3_column_bytes(select, column));
            };
            std::string key = text(0);
            std::string problem = Decode(select, key);
            if (!problem.empty()) {
                Log::Warning("Prefs: skipping key '" + key + "': " + problem);
                unreadable[key] = problem;
            }
        }
        if (rc != SQLITE_DONE) {
            error = sqlite3_errmsg(db);
        }
        sqlite3_finalize(select);
        return error;
    }

    void OpenMemory() {
        if (sqlite3_open(":memory:", &db) != SQLITE_OK || !Setup(false).empty()) {
            // Only the mirror is left; the store still answers, it just keeps nothing.
            CloseDb();
        }
    }

    bool OpenFile(const std::string& file) {
        values.clear();
        unreadable.clear();
        std::string error;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            error = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
        } else {
            error = Setup(true);
        }
        open = true;
        if (error.empty()) {
            path = file;
            checkpointer.Start(file);
            return true;
        }
        Log::Warning("Prefs: cannot use '" + file + "' (" + error + "); preferences are kept in memory only");
        CloseDb();
        OpenMemory();
        for (const auto& [key, value] : values) {
            Write(key, value);
        }
        return false;
    }

    void Ensure() {
        if (!open) {
            OpenMemory();
            open = true;
        }
    }

    void Run(sqlite3_stmt* statement, const std::string& key) {
        if (statement == nullptr) {
            return;
        }
        if (sqlite3_step(statement) != SQLITE_DONE) {
            Log::Warning("Prefs: could not write '" + key + "' to '" + path + "': " + sqlite3_errmsg(db));
        }
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }

    void Write(const std::string& key, const PrefsValue& value) {
        if (upsert == nullptr) {
            return;
        }
        // Bound, never spliced into SQL; the strings outlive the step, so no copy is needed.
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, static_cast<int>(value.index()));
        if (const int* i = std::get_if<int>(&value)) {
            sqlite3_bind_int(upsert, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            sqlite3_bind_double(upsert, 3, *f);
        } else {
            const auto& s = std::get<std::string>(value);
            sqlite3_bind_text(upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        Run(upsert, key);
    }

    void Set(const std::string& key, PrefsValue value) {
        Ensure();
        Write(key, value);
        unreadable.erase(key);
        values.insert_or_assign(key, std::move(value));
    }

    const PrefsValue* Find(const std::string& key) {
        Ensure();
        auto it = values.find(key);
        return it != values.end() ? &it->second : nullptr;
    }
};

static_assert(std::variant_size_v<PrefsValue> == 3 &&
              std::is_same_v<std::variant_alternative_t<STORED_INT, PrefsValue>, int> &&
              std::is_same_v<std::variant_alternative_t<STORED_FLOAT, PrefsValue>, float> &&
              std::is_same_v<std::variant_alternative_t<STORED_STRING, PrefsValue>, std::string>);

Store& TheStore() {
    static Store store;
    return store;
}

} // namespace

bool Prefs::Open(const std::string& path) {
    Close();
    return TheStore().OpenFile(path);
}

void Prefs::OpenInMemory() {
    Close();
    TheStore().Ensure();
}

void Prefs::Close() {
    Store& s = TheStore();
    s.CloseDb();
    s.values.clear();
    s.unreadable.clear();
    s.path.clear();
    s.open = false;
}

const std::string& Prefs::Path() {
    return TheStore().path;
}

bool Prefs::HasKey(const std::string& key) {
    return TheStore().Find(key) != nullptr;
}

std::optional<PrefsValue> Prefs::Get(const std::string& key) {
    const PrefsValue* value = TheStore().Find(key);
    return value != nullptr ? std::optional<PrefsValue>(*value) : std::nullopt;
}

std::string Prefs::Unreadable(const std::string& key) {
    Store& s = TheStore();
    s.Ensure();
    auto it = s.unreadable.find(key);
    return it != s.unreadable.end() ? it->second : std::string();
}

int Prefs::GetInt(const std::string& key, int defaultValue) {
    const PrefsValue* value = TheStore().Find(key);
    const int* i = value != nullptr ? std::get_if<int>(value) : nullptr;
    return i != nullptr ? *i : defaultValue;
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
    const PrefsValue* value = TheStore().Find(key);
    if (value == nullptr) {
        return defaultValue;
    }
    if (const float* f = std::get_if<float>(value)) {
        return *f;
    }
    if (const int* i = std::get_if<int>(value)) {
        return static_cast<float>(*i);
    }
    return defaultValue;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    const PrefsValue* value = TheStore().Find(key);
    const std::string* s = value != nullptr ? std::get_if<std::string>(value) : nullptr;
    return s != nullptr ? *s : defaultValue;
}

void Prefs::SetInt(const std::string& key, int value) {
    TheStore().Set(key, value);
}
void Prefs::SetFloat(const std::string& key, float value) {
    TheStore().Set(key, value);
}
void Prefs::SetString(const std::string& key, const std::string& value) {
    TheStore().Set(key, value);
}

void Prefs::DeleteKey(const std::string& key) {
    Store& s = TheStore();
    s.Ensure();
    const bool stored = s.values.erase(key) + s.unreadable.erase(key) > 0;
    if (stored && s.remove != nullptr) {
        sqlite3_bind_text(s.remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        s.Run(s.remove, key);
    }
}

void Prefs::DeleteAll() {
    Store& s = TheStore();
    s.Ensure();
    s.values.clear();
    s.unreadable.clear();
    s.Run(s.removeAll, "*");
}

std::vector<PrefsEntry> Prefs::Keys() {
    Store& s = TheStore();
    s.Ensure();
    std::vector<PrefsEntry> entries;
    entries.reserve(s.values.size());
    for (const auto& [key, value] : s.values) {
        entries.push_back({key, value});
    }
    return entries;
}

} // namespace meadow
