/*
 * Loads and saves the two moments of a named track and compares them with the wall clock. Saving
 * goes through Write and loading through Read, which gives nothing for missing or unreadable text.
 * The getters then fall back to now, while TimeEnded takes a missing end as already reached.
 */
#include "session/DateTracker.h"

#include <charconv>

#include "engine/prefs/PlayerPrefs.h"

using engine::PlayerPrefs;

namespace SessionSystem {

namespace {
constexpr uint64_t kLocalKindBit = uint64_t(1) << 63;
constexpr uint64_t kKindMask = uint64_t(3) << 62;
}  // namespace

DateTracker::DateTracker(std::string trackName) : _trackName(std::move(trackName)) {}

std::string DateTracker::ToBinaryText(DateTime moment) {
    // The top bit makes the signed value negative: 5 ticks are stored as "-9223372036854775803".
    return std::to_string(int64_t(uint64_t(moment.utcTicks) | kLocalKindBit));
}

std::optional<DateTime> DateTracker::FromBinaryText(const std::string& text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that doesn't fit, so "12x" would pass as 12 without
    // the test against `end`.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    // With the top two bits cleared the value cannot be negative, so checking the upper bound is
    // enough.
    int64_t ticks = int64_t(uint64_t(value) & ~kKindMask);
    if (ticks > DateTime::kMaxTicks) return std::nullopt;
    return DateTime{ticks};
}

std::optional<DateTime> DateTracker::Read(const std::string& key) const {
    if (!PlayerPrefs::HasKey(key)) return std::nullopt;
    return FromBinaryText(PlayerPrefs::GetString(key));
}

void DateTracker::Write(const std::string& key, DateTime moment) {
    PlayerPrefs::SetString(key, ToBinaryText(moment));
    PlayerPrefs::Save();
}

DateTime DateTracker::GetSavedStartTime() const { return Read(_trackName + "_START").value_or(WallClock::Now()); }

DateTime DateTracker::GetSavedEndTime() const { return Read(_trackName + "_END").value_or(WallClock::Now()); }

// With no end stored, both operands are the current time and the result is about zero.
TimeSpan DateTracker::TimeUntilSaveEnd() const { return GetSavedEndTime() - WallClock::Now(); }

TimeSpan DateTracker::TimeUntilSaveStart() const { return WallClock::Now() - GetSavedStartTime(); }

bool DateTracker::TimeEnded() const {
    auto end = Read(_trackName + "_END");
    if (!end) return true;
    // An end exactly equal to now counts as reached.
    return *end - WallClock::Now() <= TimeSpan::zero();
}

void DateTracker::SetStartTime() { SaveStartTime(WallClock::Now()); }

void DateTracker::SaveStartTime(DateTime moment) { Write(_trackName + "_START", moment); }

void DateTracker::SaveEndTime(DateTime moment) { Write(_trackName + "_END", moment); }

// SetEndTime(1, 30, 0) puts the end 90 minutes from now.
void DateTracker::SetEndTime(int hours, int minutes, int seconds) {
    SaveEndTime(WallClock::Now() +
                TimeSpan(std::chrono::hours(hours) + std::chrono::minutes(minutes) + std::chrono::seconds(seconds)));
}

}  // namespace SessionSystem
