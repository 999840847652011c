#pragma once
// The persisted preferences store: integers, floats and texts by key.
//
// Values live in memory, so reads never touch the disk. Changes are staged and
// committed to an SQLite database in one transaction at the end of the frame in which
// they were made, at Save(), when the application pauses (Application::SetPaused) and
// at engine shutdown, so a crash loses at most the changes of the last frame. A
// database that cannot be read is moved aside to "<file>.corrupt-YYYYMMDD-HHMMSS", a
// fresh store is started and the error is logged.
//
// Call from the main thread. A lock guards the values, so a call from another thread
// cannot corrupt them.
#include <string>
#include <string_view>

namespace engine {

struct [[nodiscard]] PrefsOpenResult {
    bool ok = true;
    std::string error;  // names the path that failed
    explicit operator bool() const { return ok; }
};

class PlayerPrefs {
public:
    // Commits and closes the store in use, then opens the database file at `path`
    // (created with its folder when missing; ":memory:" keeps the store in memory
    // only). A folder that cannot be created or a file that cannot be written gives a
    // failure naming the path; the store then keeps values in memory for this run.
    static PrefsOpenResult Open(const std::string& path);
    // Commits the staged changes and closes the database. The next call opens the same
    // file again.
    static void Close();
    // The database file in use, or the one the first call will open:
    // "<DefaultDataDirectory()>/prefs.sqlite" unless Open named another.
    static std::string Path();

    static bool HasKey(std::string_view key);
    // A key that is missing or holds another type answers the default.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    // Setting a key replaces its value and its type.
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Commits the staged changes now.
    static void Save();
    // Whether changes are waiting because the last commit failed (a full disk, a
    // read-only folder, a file taken away): they stay in memory, are retried at every
    // frame end and save, and this reads false again once one succeeds. A progress
    // screen asks it before it says that progress is stored.
    static bool LastSaveFailed();
    // Whether every change made so far is on disk.
    static bool AllSaved();
};

}  // namespace engine
