// The store's decoding of the rows it finds in its file, whoever wrote them. The input is one row
// a line, "type|storage|key|value": type is the stored type column (a number), storage the kind
// of SQLite value (i integer, r real, t text, b blob, n null). Every row is either read, with one
// value the typed getters agree on, or reported unreadable; what is read is written back and
// reads the same.
#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Row {
    int type = 0;
    char storage = 'n';
    std::string key;
    std::string value;
};

std::vector<Row> ParseRows(const std::string& text) {
    std::vector<Row> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        size_t a = line.find('|');
        size_t b = a == std::string::npos ? a : line.find('|', a + 1);
        size_t c = b == std::string::npos ? b : line.find('|', b + 1);
        if (c == std::string::npos) {
            continue;
        }
        Row row;
        row.type = std::atoi(line.substr(0, a).c_str());
        row.storage = b > a + 1 ? line[a + 1] : 'n';
        row.key = line.substr(b + 1, c - b - 1);
        row.value = line.substr(c + 1);
        rows.push_back(row);
    }
    return rows;
}

void WriteRows(const std::string& file, const std::vector<Row>& rows) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                 "WITHOUT ROWID; BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", -1, &insert, nullptr);
    for (const Row& row : rows) {
        sqlite3_bind_text(insert, 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 2, row.type);
        switch (row.storage) {
        case 'i':
            sqlite3_bind_int64(insert, 3, std::strtoll(row.value.c_str(), nullptr, 10));
            break;
        case 'r':
            sqlite3_bind_double(insert, 3, std::strtod(row.value.c_str(), nullptr));
            break;
        case 't':
            sqlite3_bind_text(insert, 3, row.value.data(), static_cast<int>(row.value.size()), SQLITE_STATIC);
            break;
        case 'b':
            sqlite3_bind_blob(insert, 3, row.value.data(), static_cast<int>(row.value.size()), SQLITE_STATIC);
            break;
        default:
            sqlite3_bind_null(insert, 3);
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

bool Same(const meadow::PrefsValue& a, const meadow::PrefsValue& b) {
    const float* x = std::get_if<float>(&a);
    const float* y = std::get_if<float>(&b);
    if (x && y && std::isnan(*x) && std::isnan(*y)) {
        return true;
    }
    return a == b;
}

// Per process, in memory when the system has a tmpfs for it.
const fs::path& PrefsDir() {
    static const fs::path dir = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                                ("meadow-fuzz-prefs-" + std::to_string(::getpid()));
    return dir;
}

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    using meadow::Prefs;
    using meadow::PrefsEntry;
    // The log's buffer is emptied every run: growing, it would look like a leak to libFuzzer.
    meadow::Log::SetEcho(false);
    meadow::Log::Clear();
    static const fs::path dir = [] {
        fs::create_directories(PrefsDir());
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(PrefsDir(), ignored);
        });
        return PrefsDir();
    }();
    const std::string file = (dir / Prefs::FILE_NAME).string();
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::remove(file + suffix);
    }
    const std::vector<Row> rows = ParseRows(std::string(reinterpret_cast<const char*>(data), size));
    WriteRows(file, rows);

    Prefs::Open(file);
    const std::vector<PrefsEntry> read = Prefs::Keys();
    for (const Row& row : rows) {
        Require(Prefs::HasKey(row.key) != !Prefs::Unreadable(row.key).empty());
    }
    for (const PrefsEntry& e : read) {
        Require(Prefs::Get(e.key) && Same(*Prefs::Get(e.key), e.value));
        if (const int* i = std::get_if<int>(&e.value)) {
            Require(Prefs::GetInt(e.key, ~*i) == *i && Prefs::GetFloat(e.key) == static_cast<float>(*i));
        } else if (const float* f = std::get_if<float>(&e.value)) {
            Require(Same(Prefs::GetFloat(e.key, 1.f), *f) && Prefs::GetInt(e.key, 7) == 7);
        } else {
            Require(Prefs::GetString(e.key, "?") == std::get<std::string>(e.value) && Prefs::GetInt(e.key, 7) == 7);
        }
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, int>) {
                    Prefs::SetInt(e.key, v);
                } else if constexpr (std::is_same_v<V, float>) {
                    Prefs::SetFloat(e.key, v);
                } else {
                    Prefs::SetString(e.key, v);
                }
            },
            e.value);
    }
    // Written back, every value reads as it was read.
    const std::vector<PrefsEntry> again = Prefs::Keys();
    Require(again.size() == read.size());
    for (size_t i = 0; i < read.size(); ++i) {
        Require(again[i].key == read[i].key && Same(again[i].value, read[i].value));
    }
    Prefs::Close();
    return 0;
}
