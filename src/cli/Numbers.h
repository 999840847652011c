#pragma once
// Numbers given on the command line: the whole text must be a number in range (no
// trailing characters, no NaN or infinity, no silent rounding of a whole number).
#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace cli {

struct NumberRange {
    double min, max;
    bool whole;  // a whole number is required
};

// The value, or the reason it is refused ("is not a number", "must be 1 to 1000", ...).
struct ParsedNumber {
    std::optional<double> value;
    std::string error;
};
ParsedNumber ParseNumber(const std::string& text, NumberRange range);

// A CLI11 check with the same rule.
CLI::Validator Number(NumberRange range);

}  // namespace cli
