/*
 * Writes a single prefs row with plain SQLite calls, creating the table first if the file has
 * none. Both statements sit in one SQL text that is worked through in turn, and the first failure
 * ends the work.
 */
#include "support/RawPrefs.h"

#include <sqlite3.h>

namespace meadow::test {

bool WriteRawPrefsRow(const std::string& file, const std::string& key, int type, const std::string& value,
                      std::string& error) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK;
    // The value is spliced in as SQL, not bound, so that the literal itself decides the stored
    // kind, NULL and blobs included.
    const std::string sql = "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                            "value) WITHOUT ROWID;"
                            "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, " +
                            value + ")";
    const char* rest = sql.c_str();
    while (ok && *rest != '\0') {
        sqlite3_stmt* statement = nullptr;
        // Compiles one statement and moves rest past it, so the next pass starts at the INSERT.
        ok = sqlite3_prepare_v2(db, rest, -1, &statement, &rest) == SQLITE_OK;
        if (ok && statement != nullptr) {
            if (sqlite3_bind_parameter_count(statement) > 0) {
                sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(statement, 2, type);
            }
            ok = sqlite3_step(statement) == SQLITE_DONE;
        }
        sqlite3_finalize(statement);
    }
    if (!ok) {
        // The message belongs to the connection and must be copied before the close.
        error = file + ": " + sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    return ok;
}

} // namespace meadow::test
