/*
 * Converts between 100-nanosecond UTC ticks and calendar readings, and takes the current time and
 * zone offset from one exchangeable clock held per engine run. Calendar arithmetic goes through a
 * day count relative to 1970; a local reading first adds the source's offset to the ticks. The
 * settable clock keeps a base reading and an anchor on the engine clock, and changes to its time
 * set a new anchor so that engine progress is counted once.
 */
#include "session/WallClock.h"

#include <time.h>

#include <charconv>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/RunState.h"
#include "fmt/format.h"

namespace SessionSystem {

namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kSecondsPerDay = 86'400;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years run from March here, which puts the leap day last; January and February belong to the
    // year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 1970-01-01 gives era 4, yoe 369, doy 306 and doe 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + int64_t(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(int64_t(yoe) + era * 400 + (month <= 2));
}

// Plain division rounds toward zero, which is wrong before the epoch: second -1 must fall on day
// -1 with 86399 seconds left over, not on day 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int64_t TicksOf(const CalendarTime& c) {
    // Nothing is checked here: a day past the month's end runs on into the next month, which
    // IsValid relies on.
    int64_t days = DaysFromCivil(c.year, unsigned(c.month), unsigned(c.day));
    int64_t seconds = days * kSecondsPerDay + c.hour * 3600 + c.minute * 60 + c.second;
    return seconds * kTicksPerSecond + DateTime::kUnixEpochTicks;
}

CalendarTime CalendarOf(int64_t ticks) {
    int64_t seconds = FloorDiv(ticks - DateTime::kUnixEpochTicks, kTicksPerSecond);
    int64_t days = FloorDiv(seconds, kSecondsPerDay);
    int64_t rest = seconds - days * kSecondsPerDay;
    CalendarTime c;
    CivilFromDays(days, c.year, c.month, c.day);
    c.hour = int(rest / 3600);
    c.minute = int(rest / 60 % 60);
    c.second = int(rest % 60);
    return c;
}

bool IsValid(const CalendarTime& c) {
    // The ranges come first, so the round trip only sees a real month and a positive day.
    // 2026-02-30 comes back as March 2, and 2 is not 30.
    if (c.year < 1 || c.year > 9999 || c.month < 1 || c.month > 12 || c.day < 1) return false;
    if (c.hour < 0 || c.hour > 23 || c.minute < 0 || c.minute > 59 || c.second < 0 || c.second > 59) return false;
    // The day exists when it survives a round trip through the day count.
    return CalendarOf(TicksOf(c)).day == c.day;
}

struct WallClockState {
    std::shared_ptr<IWallClock> source = std::make_shared<SystemWallClock>();
    // A settable clock may have other owners and outlive the run, so it is told to let go of the
    // engine clock.
    ~WallClockState() { source->Detach(); }
};

}  // namespace

DateTime DateTime::FromUtc(const CalendarTime& utc) { return {TicksOf(utc)}; }

DateTime DateTime::FromLocal(const CalendarTime& local) {
    // The offset depends on the moment; the offset at the first guess settles it except
    // inside a daylight-saving jump.
    int64_t localTicks = TicksOf(local);
    // The first query treats local ticks as if they were UTC. With a fixed offset of 3600 s both
    // queries agree, and local 12:00 becomes 11:00 UTC.
    int64_t guess = localTicks - WallClock::UtcOffsetSeconds({localTicks}) * kTicksPerSecond;
    return {localTicks - WallClock::UtcOffsetSeconds({guess}) * kTicksPerSecond};
}

CalendarTime DateTime::Utc() const { return CalendarOf(utcTicks); }

CalendarTime DateTime::Local() const {
    return CalendarOf(utcTicks + WallClock::UtcOffsetSeconds(*this) * kTicksPerSecond);
}

bool DateTime::SameLocalDate(const DateTime& other) const {
    CalendarTime a = Local(), b = other.Local();
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

std::string FormatLocal(const DateTime& moment) {
    CalendarTime c = moment.Local();
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", c.year, c.month, c.day, c.hour, c.minute, c.second);
}

std::optional<DateTime> ParseLocal(std::string_view text) {
    // Exactly "YYYY-MM-DD HH:MM:SS".
    if (text.size() != 19) return std::nullopt;
    static constexpr char kSeparators[] = {'-', '-', ' ', ':', ':'};
    static constexpr size_t kWidths[] = {4, 2, 2, 2, 2, 2};
    int fields[6] = {};
    size_t pos = 0;
    for (int i = 0; i < 6; ++i) {
        const char* first = text.data() + pos;
        const char* last = first + kWidths[i];
        // from_chars would take a minus sign or stop early at a letter, so the digits are checked
        // first; four digits at most cannot overflow an int.
        for (const char* p = first; p < last; ++p)
            if (*p < '0' || *p > '9') return std::nullopt;
        std::from_chars(first, last, fields[i]);
        pos += kWidths[i];
        if (i < 5) {
            if (text[pos] != kSeparators[i]) return std::nullopt;
            ++pos;
        }
    }
    CalendarTime c{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
    if (!IsValid(c)) return std::nullopt;
    return DateTime::FromLocal(c);
}

int64_t SystemWallClock::UtcNowTicks() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<TimeSpan>(since).count() + DateTime::kUnixEpochTicks;
}

int64_t SystemWallClock::UtcOffsetSeconds(int64_t utcTicks) {
    time_t t = time_t(FloorDiv(utcTicks - DateTime::kUnixEpochTicks, kTicksPerSecond));
    struct tm local {};
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}

SettableWallClock::SettableWallClock(DateTime utc, int64_t utcOffsetSeconds)
    : _ticks(utc.utcTicks), _offset(utcOffsetSeconds) {
    // Zero ticks, the default argument, select this fixed start instead; SetUtc does accept zero.
    if (_ticks == 0) _ticks = DateTime::FromUtc({2026, 6, 15, 12, 0, 0}).utcTicks;
    _lastRead = _ticks;
}

void SettableWallClock::Attach() {
    _attached = engine::Engine::IsRunning();
    Anchor();
}

void SettableWallClock::Detach() {
    // The engine clock may be gone already: go on from the last reading.
    _ticks = _lastRead;
    _attached = false;
}

void SettableWallClock::Anchor() { _engineAnchor = _attached ? engine::Engine::clock().Now() : 0.0; }

int64_t SettableWallClock::UtcNowTicks() {
    // While installed in a running engine the clock moves with the engine clock, measured
    // from one anchor, so that frames of 1/60 s add up without rounding.
    _lastRead = _ticks;
    // Sixty frames give exactly 10,000,000 ticks; adding a rounded 166,667 per frame would give
    // 10,000,020.
    if (_attached && _follow && engine::Engine::IsRunning())
        _lastRead += int64_t(std::llround((engine::Engine::clock().Now() - _engineAnchor) * double(kTicksPerSecond)));
    return _lastRead;
}

void SettableWallClock::Fold() {
    // The reading must come before the new anchor, or the engine progress since the old one is
    // lost.
    _ticks = UtcNowTicks();
    Anchor();
}

void SettableWallClock::SetUtc(DateTime utc) {
    _ticks = _lastRead = utc.utcTicks;
    Anchor();
}

// Uses this clock's own offset, because DateTime::FromLocal would ask whichever clock is
// installed.
void SettableWallClock::SetLocal(const CalendarTime& local) { SetUtc({TicksOf(local) - _offset * kTicksPerSecond}); }

void SettableWallClock::Advance(TimeSpan span) {
    Fold();
    _ticks += span.count();
    _lastRead = _ticks;
}

void SettableWallClock::AdvanceSeconds(double seconds) {
    Advance(TimeSpan(int64_t(std::llround(seconds * double(kTicksPerSecond)))));
}

void SettableWallClock::SetFollowEngineClock(bool follow) {
    // Folding first keeps the progress made while following, and leaves out the time spent
    // standing still when following resumes.
    Fold();
    _follow = follow;
}

DateTime WallClock::Now() { return {Source().UtcNowTicks()}; }

int64_t WallClock::UtcOffsetSeconds(const DateTime& moment) { return Source().UtcOffsetSeconds(moment.utcTicks); }

void WallClock::SetSource(std::shared_ptr<IWallClock> clock) {
    auto& source = engine::PerRun<WallClockState>::Get().source;
    // Detaching before attaching also lets the same clock be installed again; the other order
    // would leave it detached.
    source->Detach();
    source = clock ? std::move(clock) : std::make_shared<SystemWallClock>();
    source->Attach();
}

IWallClock& WallClock::Source() { return *engine::PerRun<WallClockState>::Get().source; }

}  // namespace SessionSystem
