#pragma once
// The device's wall clock: moments in UTC with their local calendar reading. The clock
// behind it can be exchanged (a settable clock in tests), so that runs can cross
// midnight or change the time zone on demand.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace SessionSystem {

// 100-nanosecond ticks, the resolution of stored moments.
using TimeSpan = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

// A calendar reading, in local time unless said otherwise.
struct CalendarTime {
    int year = 1, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    bool operator==(const CalendarTime&) const = default;
};

// One moment, held as UTC ticks since 0001-01-01 00:00:00.
struct DateTime {
    int64_t utcTicks = 0;

    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    static DateTime FromUtc(const CalendarTime& utc);
    // The moment at which the local clock (with the current time zone) reads `local`.
    static DateTime FromLocal(const CalendarTime& local);

    CalendarTime Utc() const;
    // The reading of the local clock at this moment, with the current time zone.
    CalendarTime Local() const;
    bool SameLocalDate(const DateTime& other) const;

    DateTime operator+(TimeSpan span) const { return {utcTicks + span.count()}; }
    DateTime operator-(TimeSpan span) const { return {utcTicks - span.count()}; }
    TimeSpan operator-(const DateTime& other) const { return TimeSpan(utcTicks - other.utcTicks); }
    auto operator<=>(const DateTime&) const = default;
};

// "YYYY-MM-DD HH:MM:SS", local time.
std::string FormatLocal(const DateTime& moment);
// Reads FormatLocal's form back; none for anything that is not a valid date-time.
std::optional<DateTime> ParseLocal(std::string_view text);

// Where the wall clock reads its time from.
class IWallClock {
public:
    virtual ~IWallClock() = default;
    virtual int64_t UtcNowTicks() = 0;
    // Seconds the local clock is ahead of UTC at that moment (time zone and daylight saving).
    virtual int64_t UtcOffsetSeconds(int64_t utcTicks) = 0;
    // Installed as the wall clock of the running engine, and taken out again (at the
    // latest when the engine run ends).
    virtual void Attach() {}
    virtual void Detach() {}
};

// The system's clock and time zone.
class SystemWallClock : public IWallClock {
public:
    int64_t UtcNowTicks() override;
    int64_t UtcOffsetSeconds(int64_t utcTicks) override;
};

// A clock that reads what it was set to, plus Advance(), plus the engine clock's
// progress while it is installed (so that it moves with the virtual clock of a test);
// installed again in a later engine run, it goes on from its last reading. Its time
// zone is a fixed offset from UTC.
class SettableWallClock : public IWallClock {
public:
    explicit SettableWallClock(DateTime utc = {}, int64_t utcOffsetSeconds = 0);

    void SetUtc(DateTime utc);
    // Sets the moment at which the local clock reads `local`, in this clock's time zone.
    void SetLocal(const CalendarTime& local);
    void Advance(TimeSpan span);
    void AdvanceSeconds(double seconds);
    // Moves to another time zone; the UTC moment stays.
    void SetUtcOffset(int64_t seconds) { _offset = seconds; }
    // false: the clock stands still while the engine runs, and moves only by Advance.
    void SetFollowEngineClock(bool follow);

    int64_t UtcNowTicks() override;
    int64_t UtcOffsetSeconds(int64_t) override { return _offset; }
    void Attach() override;
    void Detach() override;

private:
    void Anchor();
    void Fold();
    int64_t _ticks;     // the reading at the anchor
    int64_t _lastRead;  // the latest reading
    int64_t _offset;
    bool _follow = true;
    bool _attached = false;
    double _engineAnchor = 0;
};

class WallClock {
public:
    static DateTime Now();
    static int64_t UtcOffsetSeconds(const DateTime& moment);
    // Replaces the clock for the rest of this engine run; none restores the system clock.
    static void SetSource(std::shared_ptr<IWallClock> clock);
    static IWallClock& Source();
};

}  // namespace SessionSystem
