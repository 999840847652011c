#pragma once
// A persisted clock: a start and an end moment kept in the preferences store under
// "<track name>_START" and "<track name>_END". Nothing is held in memory; every read
// goes to the store and every write is saved at once.
//
// A moment is stored as the decimal text of a signed 64-bit value: its UTC ticks
// (100 ns since 0001-01-01) with the top bit set to mark it as local time. Reading
// clears the top two bits and takes the ticks as UTC, so a stored moment keeps its
// place in time across a change of time zone.
#include <optional>
#include <string>

#include "session/WallClock.h"

namespace SessionSystem {

class DateTracker {
public:
    explicit DateTracker(std::string trackName);

    // The stored start moment, or now when none is stored (or it cannot be read).
    DateTime StartTime() const { return GetSavedStartTime(); }
    DateTime GetSavedStartTime() const;
    // The stored end moment, or now when none is stored.
    DateTime EndTime() const { return GetSavedEndTime(); }
    DateTime GetSavedEndTime() const;

    // End moment − now: negative once the end has passed.
    TimeSpan TimeUntilSaveEnd() const;
    // Now − start moment: the time since the start.
    TimeSpan TimeUntilSaveStart() const;
    // The end has come; true when no end moment is stored.
    bool TimeEnded() const;

    void SetStartTime();
    void SetStartTime(DateTime moment) { SaveStartTime(moment); }
    void SaveStartTime(DateTime moment);
    void SetEndTime(DateTime moment) { SaveEndTime(moment); }
    void SaveEndTime(DateTime moment);
    // Now plus the given time as the end moment.
    void SetEndTime(int hours, int minutes, int seconds);

    const std::string& trackName() const { return _trackName; }

    // The stored text of a moment, and the moment read back from such a text.
    static std::string ToBinaryText(DateTime moment);
    static std::optional<DateTime> FromBinaryText(const std::string& text);

private:
    std::optional<DateTime> Read(const std::string& key) const;
    void Write(const std::string& key, DateTime moment);

    std::string _trackName;
};

}  // namespace SessionSystem
