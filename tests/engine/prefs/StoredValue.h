#pragma once
// Reads a preference straight from the database file through a connection of its own,
// the way a second process would see it.
#include <sqlite3.h>

#include <optional>
#include <string>

namespace engine::testing {

// The stored value as text (integers and reals in decimal), or none when the key has
// no committed row.
inline std::optional<std::string> StoredValue(const std::string& dbPath, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<std::string> out;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                out = std::string(t ? t : "", size_t(sqlite3_column_bytes(s, 0)));
            }
        }
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(db);
    return out;
}

}  // namespace engine::testing
