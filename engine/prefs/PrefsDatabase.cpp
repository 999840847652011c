#include "engine/prefs/PrefsDatabase.h"

#include <sqlite3.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <mutex>
#include <thread>

namespace engine {

namespace fs = std::filesystem;

namespace {

// The log is folded back into the database once it holds this many pages (SQLite's
// own default), and on the main thread only if it ever grows ten times larger.
constexpr int kCheckpointPages = 1000;

constexpr const char* kCreateTable =
    "CREATE TABLE prefs (id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE, value NOT NULL)";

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

// The table must be exactly ours: an integer row id, a text key and a value column
// without affinity (any declared type would convert the values and lose their kinds).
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
    int columns = 0, ours = 0;
    while ((rc = sqlite3_step(info.stmt)) == SQLITE_ROW) {
        ++columns;
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info.stmt, 1));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(info.stmt, 2));
        const int pk = sqlite3_column_int(info.stmt, 5);
        const std::string column = std::string(name ? name : "") + " " + (type ? type : "") + " " + std::to_string(pk);
        if (column == "id INTEGER 1" || column == "key TEXT 0" || column == "value  0") ++ours;
    }
    if (rc != SQLITE_DONE) return rc;
    *shape = (columns == 3 && ours == 3) ? Shape::Ours : Shape::Foreign;
    return SQLITE_OK;
}

int ReadRows(sqlite3* db, std::vector<PrefsDatabase::Row>* rows) {
    Statement s;
    int rc = sqlite3_prepare_v2(db, "SELECT id, key, value FROM prefs", -1, &s.stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        const int64_t id = sqlite3_column_int64(s.stmt, 0);
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 1));
        std::string key(k ? k : "", size_t(sqlite3_column_bytes(s.stmt, 1)));
        switch (sqlite3_column_type(s.stmt, 2)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(s.stmt, 2);
                // Only this store writes the file, and it writes 32-bit integers; a wider
                // value is someone else's and is not ours to narrow.
                if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                    rows->push_back({id, std::move(key), PrefValue(int(v))});
                break;
            }
            case SQLITE_FLOAT:
                rows->push_back({id, std::move(key), PrefValue(float(sqlite3_column_double(s.stmt, 2)))});
                break;
            case SQLITE_TEXT: {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 2));
                rows->push_back({id, std::move(key), PrefValue(std::string(t ? t : "", size_t(sqlite3_column_bytes(s.stmt, 2))))});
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

void BindValue(sqlite3_stmt* s, int index, const PrefValue& v) {
    // Texts stay alive until the step returns, so SQLite need not copy them.
    if (const int* i = std::get_if<int>(&v)) {
        sqlite3_bind_int(s, index, *i);
    } else if (const float* f = std::get_if<float>(&v)) {
        sqlite3_bind_double(s, index, double(*f));
    } else {
        const auto& t = std::get<std::string>(v);
        sqlite3_bind_text(s, index, t.data(), int(t.size()), SQLITE_STATIC);
    }
}

}  // namespace

// Folds the write-ahead log back into the database on a thread and a connection of its
// own. A checkpoint ends in an fsync that takes milliseconds; on the main thread it
// would stall one frame in every few hundred.
class PrefsDatabase::Checkpointer {
public:
    explicit Checkpointer(std::string path) : _path(std::move(path)), _thread([this] { Run(); }) {}
    ~Checkpointer() {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_one();
        _thread.join();
    }
    void Request() {
        {
            std::lock_guard lock(_mutex);
            _requested = true;
        }
        _wake.notify_one();
    }

private:
    void Run() {
        sqlite3* db = nullptr;
        std::unique_lock lock(_mutex);
        for (;;) {
            _wake.wait(lock, [this] { return _requested || _stop; });
            if (_stop) break;
            _requested = false;
            lock.unlock();
            // A new connection learns that the file is in WAL mode only from its first
            // read; until then a checkpoint does nothing.
            if (!db && (sqlite3_open_v2(_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
                        sqlite3_exec(db, "SELECT 1 FROM sqlite_schema LIMIT 1", nullptr, nullptr, nullptr) != SQLITE_OK)) {
                sqlite3_close_v2(db);
                db = nullptr;
            }
            // PASSIVE never waits for the writer, so a frame's commit is never held up.
            if (db) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
        }
        lock.unlock();
        sqlite3_close_v2(db);
    }

    std::string _path;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _requested = false;
    bool _stop = false;
    std::thread _thread;  // last: it starts once the members above exist
};

PrefsDatabase::PrefsDatabase(std::string path, sqlite3* db) : _path(std::move(path)), _db(db) {}

int PrefsDatabase::OnWalCommit(void* self, sqlite3* db, const char*, int pages) {
    auto* me = static_cast<PrefsDatabase*>(self);
    if (pages >= kCheckpointPages) {
        if (!me->_checkpointer) me->_checkpointer = std::make_unique<Checkpointer>(me->_path);
        me->_checkpointer->Request();
    }
    if (pages >= 10 * kCheckpointPages) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

PrefsDatabase::OpenOutcome PrefsDatabase::Open(const std::string& path) {
    // SQLite counts its memory under a global mutex on every allocation, and this
    // build of it allocates on every statement. Only possible before SQLite starts;
    // later it is refused and changes nothing.
    static const bool quiet = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)quiet;

    const bool memory = path == ":memory:";
    const bool existed = !memory && Exists(path);
    sqlite3* raw = nullptr;
    // No SQLite mutex: PlayerPrefs serialises every call on its own lock.
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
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
        // A log that grew past this is cut back when it restarts, so a burst of
        // writes does not hold the disk space for good.
        if ((rc = StepText(raw, "PRAGMA journal_size_limit=4194304", nullptr)) != SQLITE_OK) return Failed(raw, rc, "log size");
        // Replaces SQLite's automatic checkpoint with the background one.
        sqlite3_wal_hook(raw, &PrefsDatabase::OnWalCommit, db.get());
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
    auto prepare = [&](sqlite3_stmt** stmt, const std::string& sql) {
        const int rc = sqlite3_prepare_v3(_db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) *reason = Message(_db, rc);
        return rc == SQLITE_OK;
    };
    for (size_t b = 0; b < std::size(kBatchSizes); ++b) {
        std::string sql = "INSERT INTO prefs (id, key, value) VALUES (?, ?, ?)";
        for (int row = 1; row < kBatchSizes[b]; ++row) sql += ", (?, ?, ?)";
        sql += " ON CONFLICT (id) DO UPDATE SET value = excluded.value";
        if (!prepare(&_upsert[b], sql)) return false;
    }
    return prepare(&_begin, "BEGIN") && prepare(&_commit, "COMMIT") && prepare(&_rollback, "ROLLBACK") &&
           prepare(&_delete, "DELETE FROM prefs WHERE id = ?1") && prepare(&_deleteAll, "DELETE FROM prefs");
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
        out.reason = Message(_db, rc);
        out.unreadable = IsUnreadableCode(rc);
        if (!sqlite3_get_autocommit(_db)) {
            sqlite3_step(_rollback);
            sqlite3_reset(_rollback);
        }
        return out;
    };

    int rc = run(_begin);
    if (rc != SQLITE_OK) return fail(rc);
    if (deleteAllFirst && (rc = run(_deleteAll)) != SQLITE_OK) return fail(rc);
    _upserts.clear();
    for (const Change& c : changes) {
        if (c.value) {
            _upserts.push_back(&c);
            continue;
        }
        sqlite3_bind_int64(_delete, 1, c.id);
        if ((rc = run(_delete)) != SQLITE_OK) return fail(rc);
    }
    size_t next = 0;
    for (size_t b = 0; b < std::size(kBatchSizes); ++b) {
        const size_t rows = size_t(kBatchSizes[b]);
        sqlite3_stmt* s = _upsert[b];
        for (; _upserts.size() - next >= rows; next += rows) {
            for (size_t r = 0; r < rows; ++r) {
                const Change& c = *_upserts[next + r];
                sqlite3_bind_int64(s, int(3 * r + 1), c.id);
                sqlite3_bind_text(s, int(3 * r + 2), c.key.data(), int(c.key.size()), SQLITE_STATIC);
                BindValue(s, int(3 * r + 3), *c.value);
            }
            if ((rc = run(s)) != SQLITE_OK) return fail(rc);
        }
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
    // The checkpointer's connection closes first, so that the main one is the last and
    // folds the whole log into the file as it closes.
    _checkpointer.reset();
    for (sqlite3_stmt* s : _upsert) sqlite3_finalize(s);
    for (sqlite3_stmt* s : {_begin, _commit, _rollback, _delete, _deleteAll}) sqlite3_finalize(s);
    sqlite3_close_v2(_db);
}

}  // namespace engine
