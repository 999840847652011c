#include "engine/prefs/PrefsDatabase.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

std::string Message(sqlite3* db, int rc) {
    std::string m = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (m.empty()) m = sqlite3_errstr(rc);
    return m;
}

bool IsUnreadableCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// The failure of an opening step: an unreadable file when SQLite says the bytes are
// wrong, otherwise a file to leave alone.
PrefsDatabase::OpenOutcome Failed(sqlite3* db, int rc, const char* step) {
    PrefsDatabase::OpenOutcome out;
    out.failure = IsUnreadableCode(rc) ? PrefsDatabase::Failure::Unreadable : PrefsDatabase::Failure::Unavailable;
    out.reason = std::string(step) + ": " + Message(db, rc);
    return out;
}

PrefsDatabase::OpenOutcome Unreadable(std::string reason) {
    PrefsDatabase::OpenOutcome out;
    out.failure = PrefsDatabase::Failure::Unreadable;
    out.reason = std::move(reason);
    return out;
}

// Runs a statement that answers at most one text row (PRAGMAs); the row lands in `text`.
int StepText(sqlite3* db, const char* sql, std::string* text) {
    Statement s;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.stmt);
    if (rc == SQLITE_ROW) {
        if (text) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
            *text = p ? p : "";
        }
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The table must be exactly ours: a TEXT primary key and a value column without
// affinity (any declared type would convert the values and lose their kinds).
enum class Shape { Missing, Ours, Foreign };
int ReadShape(sqlite3* db, Shape* shape) {
    Statement tables;
    int rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table'", -1, &tables.stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool any = false, prefs = false;
    while ((rc = sqlite3_step(tables.stmt)) == SQLITE_ROW) {
        any = true;
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(tables.stmt, 0));
        if (name && std::strcmp(name, "prefs") == 0) prefs = true;
    }
    if (rc != SQLITE_DONE) return rc;
    if (!prefs) {
        *shape = any ? Shape::Foreign : Shape::Missing;
        return SQLITE_OK;
    }
    Statement info;
    rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &info.stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    int columns = 0;
    bool keyOk = false, valueOk = false;
    while ((rc = sqlite3_step(info.stmt)) == SQLITE_ROW) {
        ++columns;
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info.stmt, 1));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(info.stmt, 2));
        const int pk = sqlite3_column_int(info.stmt, 5);
        const std::string n = name ? name : "", t = type ? type : "";
        if (n == "key" && t == "TEXT" && pk == 1) keyOk = true;
        if (n == "value" && t.empty() && pk == 0) valueOk = true;
    }
    if (rc != SQLITE_DONE) return rc;
    *shape = (columns == 2 && keyOk && valueOk) ? Shape::Ours : Shape::Foreign;
    return SQLITE_OK;
}

int ReadRows(sqlite3* db, std::vector<PrefsDatabase::Row>* rows) {
    Statement s;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &s.stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
        std::string key(k ? k : "", size_t(sqlite3_column_bytes(s.stmt, 0)));
        switch (sqlite3_column_type(s.stmt, 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(s.stmt, 1);
                // Only this store writes the file, and it writes 32-bit integers; a wider
                // value is someone else's and is not ours to narrow.
                if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                    rows->push_back({std::move(key), PrefValue(int(v))});
                break;
            }
            case SQLITE_FLOAT:
                rows->push_back({std::move(key), PrefValue(float(sqlite3_column_double(s.stmt, 1)))});
                break;
            case SQLITE_TEXT: {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 1));
                rows->push_back({std::move(key), PrefValue(std::string(t ? t : "", size_t(sqlite3_column_bytes(s.stmt, 1))))});
                break;
            }
            default: break;  // a blob is not a preference value
        }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

}  // namespace

PrefsDatabase::OpenOutcome PrefsDatabase::Open(const std::string& path) {
    const bool memory = path == ":memory:";
    const bool existed = !memory && Exists(path);
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<PrefsDatabase> db(new PrefsDatabase(path, raw));
    if (rc != SQLITE_OK) {
        // A file that is there and still cannot be opened (a folder, no permission to
        // read it) is unreadable; a missing one that cannot be created is unavailable.
        OpenOutcome out = Failed(raw, rc, "open");
        if (existed && (rc & 0xff) == SQLITE_CANTOPEN) out.failure = Failure::Unreadable;
        return out;
    }
    sqlite3_extended_result_codes(raw, 1);
    // Another copy of the program may hold the file for a moment; waiting beats
    // treating a busy file as a broken one.
    sqlite3_busy_timeout(raw, 2000);

    // Only reads until the file is known to be ours: a file moved aside keeps the
    // bytes it had. The first read is where garbage shows up.
    std::string text;
    if ((rc = StepText(raw, "PRAGMA quick_check(1)", &text)) != SQLITE_OK) return Failed(raw, rc, "integrity check");
    if (text != "ok") return Unreadable("integrity check: " + text);
    Shape shape = Shape::Missing;
    if ((rc = ReadShape(raw, &shape)) != SQLITE_OK) return Failed(raw, rc, "schema");
    if (shape == Shape::Foreign) return Unreadable("the database holds tables of another shape");

    if (!memory) {
        // Write-ahead log with synchronous=NORMAL: a commit is one append to the log
        // without an fsync. The appended pages sit in the OS cache, so a killed process
        // loses nothing committed; a power cut may lose the last commits but never
        // leaves a broken file. synchronous=FULL would fsync once per frame, which
        // costs milliseconds on a real disk.
        if ((rc = StepText(raw, "PRAGMA journal_mode=WAL", &text)) != SQLITE_OK) return Failed(raw, rc, "journal mode");
        if ((rc = StepText(raw, "PRAGMA synchronous=NORMAL", nullptr)) != SQLITE_OK) return Failed(raw, rc, "synchronous");
    }
    if (shape == Shape::Missing) {
        std::string reason;
        if (!db->Exec(kCreateTable, &reason) || !db->Exec("PRAGMA user_version = 1", &reason)) {
            OpenOutcome out;
            out.failure = Failure::Unavailable;
            out.reason = "create table: " + reason;
            return out;
        }
    }

    OpenOutcome out;
    if ((rc = ReadRows(raw, &out.rows)) != SQLITE_OK) return Failed(raw, rc, "read");
    std::string reason;
    if (!db->Prepare(&reason)) {
        out.failure = Failure::Unavailable;
        out.reason = "prepare: " + reason;
        out.rows.clear();
        return out;
    }
    out.db = std::move(db);
    return out;
}

bool PrefsDatabase::Exec(const char* sql, std::string* reason) {
    char* err = nullptr;
    const int rc = sqlite3_exec(_db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK && reason) *reason = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    return rc == SQLITE_OK;
}

bool PrefsDatabase::Prepare(std::string* reason) {
    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } const all[] = {
        {&_begin, "BEGIN"},
        {&_commit, "COMMIT"},
        {&_rollback, "ROLLBACK"},
        {&_upsert, "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&_delete, "DELETE FROM prefs WHERE key = ?1"},
        {&_deleteAll, "DELETE FROM prefs"},
    };
    for (const auto& s : all) {
        const int rc = sqlite3_prepare_v3(_db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
        if (rc != SQLITE_OK) {
            *reason = Message(_db, rc);
            return false;
        }
    }
    return true;
}

PrefsDatabase::CommitOutcome PrefsDatabase::Commit(bool deleteAllFirst, const std::vector<Change>& changes) {
    auto run = [this](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
    };
    auto fail = [this](int rc) {
        CommitOutcome out;
        out.ok = false;
        out.corrupt = IsUnreadableCode(rc);
        out.reason = Message(_db, rc);
        if (!sqlite3_get_autocommit(_db)) {
            sqlite3_step(_rollback);
            sqlite3_reset(_rollback);
        }
        return out;
    };

    int rc = run(_begin);
    if (rc != SQLITE_OK) return fail(rc);
    if (deleteAllFirst && (rc = run(_deleteAll)) != SQLITE_OK) return fail(rc);
    for (const Change& c : changes) {
        // The key and text stay alive until the step returns, so SQLite need not copy them.
        if (!c.value) {
            sqlite3_bind_text(_delete, 1, c.key.data(), int(c.key.size()), SQLITE_STATIC);
            rc = run(_delete);
        } else {
            sqlite3_bind_text(_upsert, 1, c.key.data(), int(c.key.size()), SQLITE_STATIC);
            if (const int* i = std::get_if<int>(c.value)) {
                sqlite3_bind_int(_upsert, 2, *i);
            } else if (const float* f = std::get_if<float>(c.value)) {
                sqlite3_bind_double(_upsert, 2, double(*f));
            } else {
                const auto& t = std::get<std::string>(*c.value);
                sqlite3_bind_text(_upsert, 2, t.data(), int(t.size()), SQLITE_STATIC);
            }
            rc = run(_upsert);
        }
        if (rc != SQLITE_OK) return fail(rc);
    }
    if ((rc = run(_commit)) != SQLITE_OK) return fail(rc);
    return {};
}

std::string PrefsDatabase::MoveAside(const std::string& path, std::string* error) {
    const std::string base = path + ".corrupt-" + Timestamp();
    std::string target = base;
    for (int n = 1; Exists(target) || Exists(target + "-wal"); ++n) target = base + "-" + std::to_string(n);
    auto failWith = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return std::string();
    };
    // The log and the shared-memory index belong to the old bytes: a fresh database
    // that found the old log beside it would replay it into itself.
    for (const char* suffix : {"-wal", "-journal"}) {
        const std::string from = path + suffix;
        if (Exists(from) && std::rename(from.c_str(), (target + suffix).c_str()) != 0 && std::remove(from.c_str()) != 0)
            return failWith("cannot move " + from + " aside");
    }
    const std::string shm = path + "-shm";
    if (Exists(shm) && std::remove(shm.c_str()) != 0) return failWith("cannot remove " + shm);
    if (std::rename(path.c_str(), target.c_str()) != 0) return failWith("cannot rename " + path + " to " + target);
    return target;
}

PrefsDatabase::~PrefsDatabase() {
    for (sqlite3_stmt* s : {_begin, _commit, _rollback, _upsert, _delete, _deleteAll}) sqlite3_finalize(s);
    sqlite3_close_v2(_db);
}

}  // namespace engine
