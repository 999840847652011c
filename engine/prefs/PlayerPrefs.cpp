#include "engine/prefs/PlayerPrefs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/prefs/DataDirectory.h"
#include "engine/prefs/PrefsDatabase.h"

namespace engine {

namespace {

struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Entry {
    PrefValue value;
    int64_t id = 0;       // the row id in the database
    bool live = true;     // false: deleted, kept until the delete is committed
    bool staged = false;  // changed since the last commit
};
using ValueMap = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

void CommitIfOpen();

struct Store {
    std::mutex mutex;
    std::string path;     // empty: the default file
    bool opened = false;  // an open of `path` was attempted (it may have failed)
    std::unique_ptr<PrefsDatabase> db;
    // What the database holds once the staged changes are committed.
    ValueMap values;
    // The entries changed since the last commit. Map nodes never move, so the pointers
    // stay valid while the map grows.
    std::vector<ValueMap::value_type*> staged;
    bool deleteAllStaged = false;
    bool commitFailing = false;
    bool rebuildPending = false;  // the file went bad and a fresh one could not be made yet
    // The file the database was opened on, to notice it removed, replaced or cut short:
    // without auto-vacuum a database file never shrinks by SQLite's own hand.
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t lastId = 0;  // the highest row id in use
    pid_t owner = 0;
    std::vector<PrefsDatabase::Change> changes;  // reused by every commit
    // What a frame changed is committed at its end; the rest when the store goes.
    Scoped frameEnd = Engine::AddPhase(Phase::FrameEnd, [] { CommitIfOpen(); });

    void Clear() {
        values.clear();
        staged.clear();
        deleteAllStaged = false;
    }
    void Stage(ValueMap::value_type& e) {
        if (e.second.staged) return;
        e.second.staged = true;
        staged.push_back(&e);
    }
    const Entry* Find(std::string_view key) const {
        auto it = values.find(key);
        return it != values.end() && it->second.live ? &it->second : nullptr;
    }
    ~Store();
};

// Log lines raised while the store is locked wait until it is unlocked: a log
// subscriber may well read or write preferences itself.
class Locked {
public:
    explicit Locked(Store& s) : store(s), _lock(s.mutex) {}
    ~Locked() {
        _lock.unlock();
        for (const auto& e : _errors) Log::Error(e);
    }
    void Error(std::string text) { _errors.push_back(std::move(text)); }
    Store& store;

private:
    std::unique_lock<std::mutex> _lock;
    std::vector<std::string> _errors;
};

// One store per engine run (or, outside any run, until the process ends); the next run
// opens the file again on first use.
Store& S() { return PerRun<Store>::Get(); }

std::string PathOf(const Store& s) { return s.path.empty() ? DefaultDataDirectory() + "/prefs.sqlite" : s.path; }

// Answers what is wrong with the file the store writes to, or empty when it is still the
// one opened (and no shorter than it was); remembers its size.
std::string FileDamage(Store& s) {
    if (s.inode == 0) return {};
    struct stat st {};
    if (::stat(s.db->path().c_str(), &st) != 0) return "the file was removed";
    if (st.st_dev != s.device || st.st_ino != s.inode) return "the file was replaced";
    if (st.st_size < s.size) return "the file was cut short";
    s.size = st.st_size;
    return {};
}

void RememberFile(Store& s) {
    struct stat st {};
    if (s.db->path() != ":memory:" && ::stat(s.db->path().c_str(), &st) == 0) {
        s.device = st.st_dev;
        s.inode = st.st_ino;
        s.size = st.st_size;
    } else {
        s.device = 0;
        s.inode = 0;
        s.size = 0;
    }
}

void Commit(Store& s, Locked* l);

// The file was damaged by someone else while the game ran (truncated, overwritten,
// removed or replaced): what is in memory is the truth. The bad file is moved aside
// for inspection and a fresh one gets every value, so the next start resumes from here.
void Rebuild(Store& s, Locked& l, const std::string& reason) {
    const std::string path = s.db ? s.db->path() : PathOf(s);
    s.db.reset();
    std::string aside, error;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        aside = PrefsDatabase::MoveAside(path, &error);
    } else {
        // A log left by the removed file would be replayed into the new one.
        std::filesystem::remove(path + "-wal", ec);
        std::filesystem::remove(path + "-shm", ec);
    }
    auto out = PrefsDatabase::Open(path);
    if (out.failure != PrefsDatabase::Failure::None) {
        if (!s.commitFailing) l.Error("Cannot save preferences to " + path + ": " + reason + "; " + out.reason);
        s.commitFailing = true;
        s.rebuildPending = true;
        return;
    }
    l.Error("The preferences database " + path + " was damaged while the game ran (" + reason + ")" +
            (aside.empty() ? std::string() : "; moved it to " + aside) + "; saved every value again");
    s.db = std::move(out.db);
    s.owner = getpid();
    s.rebuildPending = false;
    RememberFile(s);
    s.deleteAllStaged = true;
    for (auto& e : s.values) s.Stage(e);
    Commit(s, &l);
}

// `l` is null when nobody may be told (at process exit).
void Commit(Store& s, Locked* l) {
    if (s.rebuildPending && l) {
        if (!s.staged.empty() || s.deleteAllStaged) Rebuild(s, *l, "the file could not be written again");
        return;
    }
    if (!s.db || (s.staged.empty() && !s.deleteAllStaged)) return;
    if (l)
        if (std::string damage = FileDamage(s); !damage.empty()) return Rebuild(s, *l, damage);
    s.changes.clear();
    for (const auto* e : s.staged)
        s.changes.push_back({e->second.id, e->first, e->second.live ? &e->second.value : nullptr});
    const auto out = s.db->Commit(s.deleteAllStaged, s.changes);
    s.changes.clear();
    if (!out.ok) {
        if (out.unreadable && l) return Rebuild(s, *l, out.reason);
        // The staged changes stay for the next commit; one line per run of failures.
        if (!s.commitFailing && l) l->Error("Cannot save preferences to " + s.db->path() + ": " + out.reason);
        s.commitFailing = true;
        return;
    }
    for (auto* e : s.staged) {
        e->second.staged = false;
        if (!e->second.live) s.values.erase(s.values.find(e->first));
    }
    s.staged.clear();
    s.deleteAllStaged = false;
    s.commitFailing = false;
}

Store::~Store() {
    // At process exit: commit what the last frame left, but only in the process that
    // opened the file. A forked child that exits must not write its parent's changes,
    // nor close its parent's connection or wait for its parent's threads.
    if (!db) return;
    if (owner == getpid())
        Commit(*this, nullptr);
    else
        (void)db.release();
}

PrefsOpenResult OpenAt(Locked& l, const std::string& path) {
    Store& s = l.store;
    s.path = path;
    s.opened = true;
    s.rebuildPending = false;
    s.db.reset();
    s.Clear();
    s.commitFailing = false;

    auto fail = [&](std::string text) {
        l.Error(text);
        return PrefsOpenResult{false, std::move(text)};
    };
    if (path != ":memory:") {
        std::error_code ec;
        std::filesystem::path dir = std::filesystem::path(path).parent_path();
        if (dir.empty()) dir = ".";
        std::filesystem::create_directories(dir, ec);
        if (ec || !std::filesystem::is_directory(dir))
            return fail("Cannot create the data directory " + dir.string() + ": " +
                        (ec ? ec.message() : std::string("not a directory")));
    }
    auto out = PrefsDatabase::Open(path);
    if (out.failure == PrefsDatabase::Failure::Unreadable) {
        std::string error;
        const std::string aside = PrefsDatabase::MoveAside(path, &error);
        if (aside.empty())
            return fail("The preferences database " + path + " cannot be read (" + out.reason +
                        ") and cannot be moved aside: " + error);
        l.Error("The preferences database " + path + " cannot be read (" + out.reason + "); moved it to " + aside +
                " and started a fresh store");
        out = PrefsDatabase::Open(path);
    }
    if (out.failure != PrefsDatabase::Failure::None)
        return fail("Cannot open the preferences database " + path + ": " + out.reason);
    s.db = std::move(out.db);
    s.owner = getpid();
    RememberFile(s);
    s.values.reserve(out.rows.size());
    s.lastId = 0;
    for (auto& row : out.rows) {
        s.lastId = std::max(s.lastId, row.id);
        s.values.insert_or_assign(std::move(row.key), Entry{std::move(row.value), row.id});
    }
    return {};
}

void EnsureOpen(Locked& l) {
    if (!l.store.opened) (void)OpenAt(l, PathOf(l.store));  // a failure is logged; values stay in memory
}

void CommitIfOpen() {
    Locked l(S());
    Commit(l.store, &l);
}


// Floats compare by their bits, so that storing -0 over 0 (or NaN over NaN) is a change.
bool Same(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a)) return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

void Set(std::string_view key, PrefValue value) {
    Locked l(S());
    EnsureOpen(l);
    Store& s = l.store;
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        it = s.values.emplace(std::string(key), Entry{std::move(value), ++s.lastId}).first;
    } else {
        Entry& e = it->second;
        // Writing the value a key already holds changes nothing on disk either.
        if (e.live && Same(e.value, value)) return;
        e.value = std::move(value);
        e.live = true;
    }
    s.Stage(*it);
}

template <class T>
T Get(std::string_view key, T defaultValue) {
    Locked l(S());
    EnsureOpen(l);
    const Entry* e = l.store.Find(key);
    if (!e) return defaultValue;
    if (const T* v = std::get_if<T>(&e->value)) return *v;
    return defaultValue;
}

}  // namespace

PrefsOpenResult PlayerPrefs::Open(const std::string& path) {
    PrefsOpenResult result;
    {
        Locked l(S());
        Commit(l.store, &l);
        result = OpenAt(l, path);
    }
    return result;
}

void PlayerPrefs::Close() {
    Locked l(S());
    Store& s = l.store;
    Commit(s, &l);
    s.db.reset();
    s.Clear();
    s.opened = false;
}

std::string PlayerPrefs::Path() {
    Locked l(S());
    return PathOf(l.store);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    Locked l(S());
    EnsureOpen(l);
    return l.store.Find(key) != nullptr;
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return Get<int>(key, defaultValue); }
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return Get<float>(key, defaultValue); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Get<std::string>(key, std::string(defaultValue));
}

void PlayerPrefs::SetInt(std::string_view key, int value) { Set(key, PrefValue(value)); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Set(key, PrefValue(value)); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Set(key, PrefValue(std::string(value))); }

void PlayerPrefs::DeleteKey(std::string_view key) {
    Locked l(S());
    EnsureOpen(l);
    Store& s = l.store;
    auto it = s.values.find(key);
    if (it == s.values.end() || !it->second.live) return;
    it->second.live = false;
    it->second.value = 0;  // frees a text at once
    s.Stage(*it);
}

void PlayerPrefs::DeleteAll() {
    Locked l(S());
    EnsureOpen(l);
    l.store.Clear();
    l.store.deleteAllStaged = true;
}

bool PlayerPrefs::LastSaveFailed() {
    Locked l(S());
    return l.store.commitFailing;
}

bool PlayerPrefs::AllSaved() {
    Locked l(S());
    return l.store.staged.empty() && !l.store.deleteAllStaged;
}

void PlayerPrefs::Save() {
    // Nothing can be staged before the store opens, so Save never opens it.
    CommitIfOpen();
}

}  // namespace engine
