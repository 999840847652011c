/*
 * Parses hex colour text in two stages: FromHex checks each character first, then lets the digit
 * count choose how the channels are read.
 */
#include "engine/math/Color.h"

namespace engine {

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Color> Color::FromHex(std::string_view s) {
    if (s.empty() || s[0] != '#') return std::nullopt;
    s.remove_prefix(1);
    // Past this loop HexDigit cannot return -1, so the lambdas use it unchecked.
    for (char c : s)
        if (HexDigit(c) < 0) return std::nullopt;
    auto pair = [&](size_t i) { return float(HexDigit(s[i]) * 16 + HexDigit(s[i + 1])) / 255.0f; };
    // 17 doubles the digit: 'f' gives 255 like "ff", '8' gives 136 like "88".
    auto single = [&](size_t i) { return float(HexDigit(s[i]) * 17) / 255.0f; };
    switch (s.size()) {
        case 3: return Color(single(0), single(1), single(2), 1);
        case 4: return Color(single(0), single(1), single(2), single(3));
        case 6: return Color(pair(0), pair(2), pair(4), 1);
        case 8: return Color(pair(0), pair(2), pair(4), pair(6));
        default: return std::nullopt;
    }
}

}  // namespace engine
