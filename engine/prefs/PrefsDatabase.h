#pragma once
// One SQLite file of preferences: a table of (id, key, value) rows. The value keeps its
// own storage class (INTEGER, REAL or TEXT), so the type of every value survives. The
// caller gives every key a row id of its own and writes by id: SQLite finds a row by
// integer id in half the time it takes to find it by text.
// Used by PlayerPrefs; not thread-safe on its own.
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

using PrefValue = std::variant<int, float, std::string>;

class PrefsDatabase {
public:
    enum class Failure {
        None,
        // The file is there but is not a readable preferences database (not a database,
        // corrupt, a table of another shape, or it cannot be opened at all). Moving it
        // aside and starting afresh is safe.
        Unreadable,
        // The file could not be created or written, or is busy: nothing is known to be
        // wrong with it, so it must be left alone.
        Unavailable,
    };

    struct Row {
        int64_t id;
        std::string key;
        PrefValue value;
    };

    struct OpenOutcome {
        std::unique_ptr<PrefsDatabase> db;  // set when failure == None
        Failure failure = Failure::None;
        std::string reason;
        std::vector<Row> rows;  // every stored value, read while opening
    };

    // Opens (creating when absent) and checks the database, then reads every row.
    // ":memory:" opens a database that lives only as long as this object.
    static OpenOutcome Open(const std::string& path);

    // One transaction: a change is an upsert when value is set, a delete otherwise.
    // Ids and keys must be unique within one commit.
    struct Change {
        int64_t id;
        std::string_view key;
        const PrefValue* value;
    };
    struct CommitOutcome {
        bool ok = true;
        std::string reason;
        bool unreadable = false;  // the file turned out corrupt or not a database
    };
    CommitOutcome Commit(bool deleteAllFirst, const std::vector<Change>& changes);

    // Renames the database (and its write-ahead log) to "<path>.corrupt-YYYYMMDD-HHMMSS",
    // with a numeric suffix when that name is taken. Answers the new name, or empty
    // (with `error` filled) when the rename failed.
    static std::string MoveAside(const std::string& path, std::string* error);

    const std::string& path() const { return _path; }

    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

private:
    class Checkpointer;
    // Upserts go in statements of several rows: SQLite's cost per statement is as
    // large as its cost per row.
    static constexpr int kBatchSizes[] = {64, 16, 4, 1};

    PrefsDatabase(std::string path, sqlite3* db);
    bool Prepare(std::string* reason);
    bool Exec(const char* sql, std::string* reason);
    static int OnWalCommit(void* self, sqlite3* db, const char* name, int pages);

    std::string _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _begin = nullptr;
    sqlite3_stmt* _commit = nullptr;
    sqlite3_stmt* _rollback = nullptr;
    sqlite3_stmt* _upsert[std::size(kBatchSizes)] = {};
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    std::vector<const Change*> _upserts;  // reused by every commit
    std::unique_ptr<Checkpointer> _checkpointer;
};

}  // namespace engine
