/*
 * Parses a command-line text into a double held to a range, and offers the same rule as a CLI11
 * validator whose non-empty result is the error message.
 */
#include "src/cli/Numbers.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>

namespace cli {

namespace {
std::string Bound(double v, bool whole) { return whole ? fmt::format("{:.0f}", v) : fmt::format("{:.15g}", v); }
}  // namespace

ParsedNumber ParseNumber(const std::string& text, NumberRange range) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;  // from_chars takes no plus sign
    double v = 0;
    auto [end, ec] = std::from_chars(first, last, v);
    // Parsing stops at the first character that does not fit, so "12x" leaves end short of last.
    if (text.empty() || first == last || ec == std::errc::invalid_argument || end != last || std::isnan(v) ||
        std::isinf(v))
        return {std::nullopt, "is not a number"};
    const std::string limits = "must be " + std::string(range.whole ? "a whole number " : "") + "from " +
                               Bound(range.min, range.whole) + " to " + Bound(range.max, range.whole);
    // For a text such as 1e999 only the error code tells, since v keeps its 0.
    if (ec == std::errc::result_out_of_range || v < range.min || v > range.max)
        return {std::nullopt, limits};
    if (range.whole && v != std::floor(v)) return {std::nullopt, limits};
    return {v, {}};
}

CLI::Validator Number(NumberRange range) {
    return CLI::Validator(
        [range](std::string& text) {
            ParsedNumber p = ParseNumber(text, range);
            return p.value ? std::string() : "'" + text + "' " + p.error;
        },
        "NUMBER");
}

}  // namespace cli
