#include "engine/storage/Prefs.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>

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

using Values = std::map<std::string, PrefsValue, std::less<>>;
// Keys whose stored row could not be read, with the reason.
using Problems = std::map<std::string, std::string, std::less<>>;

std::string StorageName(int storage) {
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

// Stores the row's value under key; else says why it cannot be read. Each type takes one storage
// class only (a float also an integer, NaN is NULL): anything else is not a value Prefs wrote, and
// reading it as 0 would pass off damage as data.
std::string Decode(sqlite3_stmt* row, const std::string& key, Values& into) {
    const int type = sqlite3_column_int(row, 1);
    const int storage = sqlite3_column_type(row, 2);
    switch (type) {
    case STORED_INT: {
        if (storage != SQLITE_INTEGER) {
            return "an integer key holds " + StorageName(storage);
        }
        sqlite3_int64 v = sqlite3_column_int64(row, 2);
        into[key] = static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
        return {};
    }
    case STORED_FLOAT:
        if (storage == SQLITE_NULL) {
            into[key] = NAN;
        } else if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) {
            into[key] = static_cast<float>(sqlite3_column_double(row, 2));
        } else {
            return "a float key holds " + StorageName(storage);
        }
        return {};
    case STORED_STRING: {
        if (storage != SQLITE_TEXT) {
            return "a string key holds " + StorageName(storage);
        }
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
        into[key] = std::string(bytes != nullptr ? bytes : "", sqlite3_column_bytes(row, 2));
        return {};
    }
    default:
        return "unknown type " + std::to_string(type);
    }
}

bool IsDamage(int rc) {
    // SQLITE_ERROR here comes from statements on our own table: it has another layout.
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT || primary == SQLITE_ERROR;
}

// file: URI of a path, for the read-only fallback.
std::string FileUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// What stopped a read: an SQLite result code and its message.
struct ReadResult {
    int rc = SQLITE_OK;
    std::string error;
    bool ok() const { return rc == SQLITE_OK; }
};

// Every row of the table that can be read, into `into`; the rows before a damaged page are kept.
ReadResult ReadRows(sqlite3* db, Values& into, Problems& problems) {
    auto fail = [db](int rc) { return ReadResult{rc, sqlite3_errmsg(db)}; };
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", -1, &query,
                           nullptr) != SQLITE_OK) {
        return fail(sqlite3_errcode(db));
    }
    int rc = sqlite3_step(query);
    sqlite3_finalize(query);
    if (rc == SQLITE_DONE) {
        return {};
    }
    if (rc != SQLITE_ROW) {
        return fail(rc);
    }
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &select, nullptr) != SQLITE_OK) {
        return fail(sqlite3_errcode(db));
    }
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        auto text = [&](int column) {
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(select, column));
            return std::string(bytes != nullptr ? bytes : "", sqlite3_column_bytes(select, column));
        };
        std::string key = text(0);
        std::string problem = Decode(select, key, into);
        if (!problem.empty()) {
            Log::Warning("Prefs: skipping key '" + key + "': " + problem);
            problems[key] = problem;
        }
    }
    ReadResult result;
    if (rc != SQLITE_DONE) {
        result = fail(rc);
    }
    sqlite3_finalize(select);
    return result;
}

class Store {
public:
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    std::string path;
    Values values;
    // Rows that could not be read when the store was opened; forgotten when the key is written.
    Problems unreadable;
    bool open = false;
    // The file could be read but not written: every write first tries to open it for writing again.
    bool readOnly = false;
    // A run of failed writes is reported once, and its end too.
    bool failing = false;
    Checkpointer checkpointer;

    // The group being written: the outermost transaction, or a single write.
    int depth = 0;
    bool explicitGroup = false;
    bool began = false;
    bool groupFailed = false;
    bool powerSafe = false;
    bool wrote = false;
    // Each key's value before the group changed it, oldest first; nullopt for an absent key.
    std::vector<std::pair<std::string, std::optional<PrefsValue>>> undo;

    ~Store() { CloseDb(); }

    void CloseDb() {
        checkpointer.Stop();
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        sqlite3_finalize(removeAll);
        upsert = remove = removeAll = nullptr;
        if (db != nullptr) {
            // An open group is rolled back by the close.
            sqlite3_close(db);
            db = nullptr;
        }
        depth = 0;
        explicitGroup = began = groupFailed = powerSafe = wrote = false;
        undo.clear();
    }

    void Reset() {
        CloseDb();
        values.clear();
        unreadable.clear();
        path.clear();
        open = readOnly = failing = false;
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

    // Pragmas, table and statements on an open connection. rc is the code of the first failure.
    std::string Setup(bool file, int& rc) {
        std::string error;
        auto run = [&](const char* sql) {
            if (error.empty()) {
                error = Exec(sql);
                rc = error.empty() ? SQLITE_OK : sqlite3_errcode(db);
            }
        };
        rc = SQLITE_OK;
        if (file) {
            sqlite3_busy_timeout(db, 200);
            // WAL with synchronous=NORMAL: a commit is in the OS once sqlite3_step returns, so it
            // survives a crash or kill of the process; only a power cut can lose the last commits
            // (never the database). FULL would fsync on every set, which costs milliseconds on
            // phone flash, a visible hitch for a game that saves while playing; the few commits
            // that must survive a power cut sync the log themselves (PowerSafe).
            run("PRAGMA journal_mode=WAL");
            run("PRAGMA synchronous=NORMAL");
            // Gives the disk back once the WAL restarts after a long burst of writes.
            run("PRAGMA journal_size_limit=4194304");
        }
        run("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
            "WITHOUT ROWID");
        auto prepare = [&](const char* sql, sqlite3_stmt** statement) {
            if (error.empty()) {
                error = Prepare(sql, statement);
                rc = error.empty() ? SQLITE_OK : sqlite3_errcode(db);
            }
        };
        prepare("INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                &upsert);
        prepare("DELETE FROM prefs WHERE key = ?1", &remove);
        prepare("DELETE FROM prefs", &removeAll);
        if (error.empty() && file) {
            sqlite3_wal_hook(db, &Checkpointer::OnCommit, &checkpointer);
        }
        return error;
    }

    void OpenMemory() {
        int rc;
        if (sqlite3_open(":memory:", &db) != SQLITE_OK || !Setup(false, rc).empty()) {
            // Only the cache is left; the store still answers, it just keeps nothing.
            CloseDb();
        }
    }

    bool OpenFile(const std::string& file) {
        open = true;
        path = file;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            return Unusable(db != nullptr ? sqlite3_errmsg(db) : "out of memory");
        }
        // Read first, so a store that turns out read-only or damaged still shows what it holds.
        sqlite3_busy_timeout(db, 200);
        Values read;
        ReadResult result = ReadRows(db, read, unreadable);
        if (!result.ok()) {
            if (IsDamage(result.rc) && IsRegularFile(file)) {
                return StartAnew(file, result.error, std::move(read));
            }
            // Cannot even read it here (a folder that takes no new files, say): read what the file
            // itself holds, then wait for it to take writes.
            CloseDb();
            Values snapshot;
            if (!ReadImmutable(file, snapshot)) {
                return Unusable(result.error);
            }
            values = std::move(snapshot);
            return ReadOnlyFor(result.error);
        }
        values = std::move(read);
        if (!LayoutFits()) {
            // Checked before the pragmas below, which would change the damaged file.
            return StartAnew(file, sqlite3_errmsg(db), std::move(values));
        }
        if (sqlite3_db_readonly(db, "main") == 1) {
            CloseDb();
            return ReadOnlyFor("read-only");
        }
        int rc;
        std::string error = Setup(true, rc);
        if (!error.empty()) {
            CloseDb();
            return ReadOnlyFor(error);
        }
        checkpointer.Start(file);
        return true;
    }

    // Whether an existing table takes the statements of this store.
    bool LayoutFits() {
        sqlite3_stmt* probe = nullptr;
        int rc = sqlite3_prepare_v2(db,
                                    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                                    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                                    -1, &probe, nullptr);
        sqlite3_finalize(probe);
        return rc == SQLITE_OK || std::string(sqlite3_errmsg(db)).find("no such table") != std::string::npos;
    }

    static bool IsRegularFile(const std::string& file) {
        std::error_code ignored;
        return std::filesystem::is_regular_file(file, ignored);
    }

    bool ReadImmutable(const std::string& file, Values& into) {
        if (!IsRegularFile(file)) {
            return false;
        }
        sqlite3* reader = nullptr;
        bool ok = sqlite3_open_v2(FileUri(file).c_str(), &reader, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
                      SQLITE_OK &&
                  ReadRows(reader, into, unreadable).ok();
        sqlite3_close(reader);
        return ok;
    }

    bool ReadOnlyFor(const std::string& reason) {
        readOnly = true;
        failing = true;
        Log::Warning("Prefs: '" + path + "' can be read but not written (" + reason +
                     "); the progress it holds is loaded, and writes are tried again until it takes them");
        return false;
    }

    bool Unusable(const std::string& reason) {
        Log::Warning("Prefs: cannot use '" + path + "' (" + reason + "); preferences are kept in memory only");
        CloseDb();
        path.clear();
        Values kept = std::move(values);
        values.clear();
        OpenMemory();
        for (auto& [key, value] : kept) {
            Set(key, std::move(value));
        }
        return false;
    }

    // Moves the damaged file (and its log) aside, keeps what was read and starts a new file there.
    bool StartAnew(const std::string& file, const std::string& reason, Values recovered) {
        CloseDb();
        std::string aside = file + ".damaged-" + UtcStamp();
        std::error_code error;
        for (int n = 2; std::filesystem::exists(aside, error); ++n) {
            aside = file + ".damaged-" + UtcStamp() + "-" + std::to_string(n);
        }
        std::filesystem::rename(file, aside, error);
        if (error) {
            values = std::move(recovered);
            return Unusable(reason + "; cannot move it aside: " + error.message());
        }
        // The log belongs to the damaged file; left here it would be replayed into the new one.
        std::error_code ignored;
        if (std::filesystem::exists(file + "-wal", ignored)) {
            std::filesystem::rename(file + "-wal", aside + "-wal", ignored);
        }
        std::filesystem::remove(file + "-shm", ignored);
        Log::Warning("Prefs: '" + file + "' is damaged (" + reason + "); moved it to '" + aside + "', kept " +
                     std::to_string(recovered.size()) + " readable keys and started a new file");
        int rc;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
            !Setup(true, rc).empty()) {
            values = std::move(recovered);
            return Unusable(db != nullptr ? sqlite3_errmsg(db) : "out of memory");
        }
        checkpointer.Start(file);
        BeginGroup(Prefs::Durability::PowerSafe, true);
        for (auto& [key, value] : recovered) {
            Set(key, std::move(value));
        }
        EndGroup();
        return true;
    }

    // A file store that could not be written: opens it for writing again, keeping the cache.
    bool EnsureWritable(std::string& reason) {
        if (!readOnly) {
            return true;
        }
        // Made while the file was read-only, the shared-memory index took its mode and would keep the
        // file read-only. It holds nothing the log does not, and no connection has it open now.
        const std::string index = path + "-shm";
        if (access(path.c_str(), W_OK) == 0 && access(index.c_str(), F_OK) == 0 && access(index.c_str(), W_OK) != 0) {
            std::error_code ignored;
            std::filesystem::remove(index, ignored);
        }
        int rc;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            reason = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
        } else if (sqlite3_db_readonly(db, "main") == 1) {
            reason = "read-only";
        } else {
            reason = Setup(true, rc);
        }
        if (!reason.empty()) {
            CloseDbKeepingGroup();
            return false;
        }
        readOnly = false;
        checkpointer.Start(path);
        return true;
    }

    void CloseDbKeepingGroup() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        sqlite3_finalize(removeAll);
        upsert = remove = removeAll = nullptr;
        sqlite3_close(db);
        db = nullptr;
    }

    void Ensure() {
        if (!open) {
            OpenMemory();
            open = true;
        }
    }

    void ReportFailure(const std::string& what, const std::string& reason) {
        if (!failing) {
            Log::Warning("Prefs: could not write " + what + " to '" + (path.empty() ? ":memory:" : path) +
                         "': " + reason + "; the stored value is kept and later writes try again");
        }
        failing = true;
    }

    void BeginGroup(Prefs::Durability durability, bool isExplicit) {
        Ensure();
        if (depth++ == 0) {
            explicitGroup = isExplicit;
        }
        powerSafe = powerSafe || durability == Prefs::Durability::PowerSafe;
    }

    // Ends one level; the outermost commits or rolls back. Returns whether the group is intact.
    bool EndGroup() {
        if (depth == 0) {
            return true;
        }
        if (--depth > 0) {
            return !groupFailed;
        }
        bool ok = !groupFailed;
        if (began) {
            if (ok) {
                std::string error = Exec("COMMIT");
                if (!error.empty()) {
                    ReportFailure("a group of " + std::to_string(undo.size()) + " changes", error);
                    ok = false;
                }
            }
            if (!ok && db != nullptr && sqlite3_get_autocommit(db) == 0) {
                Exec("ROLLBACK");
            }
        }
        if (!ok) {
            for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
                if (it->second) {
                    values.insert_or_assign(it->first, std::move(*it->second));
                } else {
                    values.erase(it->first);
                }
            }
        } else if (wrote && powerSafe && !SyncLog()) {
            // Committed, so the cache stays; only the power-cut guarantee is missing.
            ok = false;
        }
        if (ok && wrote && failing) {
            failing = false;
            Log::Info("Prefs: '" + path + "' takes writes again");
        }
        explicitGroup = began = groupFailed = powerSafe = wrote = false;
        undo.clear();
        return ok;
    }

    // What synchronous=FULL does at a commit in WAL mode: sync the log (and, once, its folder).
    bool SyncLog() {
        sqlite3_file* log = nullptr;
        if (path.empty() || db == nullptr ||
            sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || log == nullptr ||
            log->pMethods == nullptr) {
            return true;
        }
        int rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
        if (rc != SQLITE_OK) {
            ReportFailure("the sync of a power-safe commit", sqlite3_errstr(rc));
            return false;
        }
        return true;
    }

    void Remember(const std::string& key) {
        auto it = values.find(key);
        undo.emplace_back(key, it != values.end() ? std::optional<PrefsValue>(it->second) : std::nullopt);
    }

    // Runs one write statement of the current group.
    bool Run(sqlite3_stmt*& statement, const std::string& key, const std::function<void(sqlite3_stmt*)>& bind) {
        if (groupFailed) {
            return false;
        }
        if (db == nullptr && !readOnly) {
            // Not even a memory database could be opened: the cache is all there is.
            return true;
        }
        std::string reason;
        if (!EnsureWritable(reason)) {
            ReportFailure("'" + key + "'", reason);
            groupFailed = true;
            return false;
        }
        if (explicitGroup && !began) {
            std::string error = Exec("BEGIN IMMEDIATE");
            if (!error.empty()) {
                ReportFailure("'" + key + "'", error);
                groupFailed = true;
                return false;
            }
            began = true;
        }
        bind(statement);
        bool ok = sqlite3_step(statement) == SQLITE_DONE;
        if (!ok) {
            ReportFailure("'" + key + "'", sqlite3_errmsg(db));
            groupFailed = true;
        }
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        wrote = wrote || ok;
        return ok;
    }

    bool Set(const std::string& key, PrefsValue value) {
        BeginGroup(Prefs::Durability::Normal, false);
        Remember(key);
        // Bound, never spliced into SQL; the strings outlive the step, so no copy is needed.
        bool ok = Run(upsert, key, [&](sqlite3_stmt* s) {
            sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(s, 2, static_cast<int>(value.index()));
            if (const int* i = std::get_if<int>(&value)) {
                sqlite3_bind_int(s, 3, *i);
            } else if (const float* f = std::get_if<float>(&value)) {
                sqlite3_bind_double(s, 3, *f);
            } else {
                const auto& text = std::get<std::string>(value);
                sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
        });
        unreadable.erase(key);
        values.insert_or_assign(key, std::move(value));
        return EndGroup() && ok;
    }

    bool Delete(const std::string& key) {
        Ensure();
        const bool wasUnreadable = unreadable.erase(key) > 0;
        if (values.find(key) == values.end() && !wasUnreadable) {
            return true;
        }
        BeginGroup(Prefs::Durability::Normal, false);
        Remember(key);
        bool ok = Run(remove, key, [&](sqlite3_stmt* s) {
            sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        });
        values.erase(key);
        return EndGroup() && ok;
    }

    bool DeleteEverything() {
        BeginGroup(Prefs::Durability::Normal, false);
        for (const auto& entry : values) {
            Remember(entry.first);
        }
        bool ok = Run(removeAll, "*", [](sqlite3_stmt*) {});
        values.clear();
        unreadable.clear();
        return EndGroup() && ok;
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
    TheStore().Reset();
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

bool Prefs::SetInt(const std::string& key, int value) {
    return TheStore().Set(key, value);
}
bool Prefs::SetFloat(const std::string& key, float value) {
    return TheStore().Set(key, value);
}
bool Prefs::SetString(const std::string& key, const std::string& value) {
    return TheStore().Set(key, value);
}

bool Prefs::DeleteKey(const std::string& key) {
    return TheStore().Delete(key);
}

bool Prefs::DeleteAll() {
    return TheStore().DeleteEverything();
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

Prefs::Transaction::Transaction(Durability durability) {
    TheStore().BeginGroup(durability, true);
}

Prefs::Transaction::~Transaction() {
    Commit();
}

bool Prefs::Transaction::Commit() {
    if (!_done) {
        _done = true;
        _result = TheStore().EndGroup();
    }
    return _result;
}

} // namespace meadow
