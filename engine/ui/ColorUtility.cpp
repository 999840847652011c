/*
 * Converts between colours and their HTML-style text. Parsing hands text with a leading '#' to
 * Color::FromHex and looks anything else up in a fixed table of names. Formatting turns each
 * channel into a byte and prints it as two hex digits.
 */
#include "engine/ui/ColorUtility.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/math/Math.h"

namespace engine {
namespace {

struct Named {
    const char* name;
    const char* hex;
};

// The named colours the game's colour strings may use, with their values.
constexpr std::array<Named, 22> kNamed{{
    {"red", "#FF0000"},     {"cyan", "#00FFFF"},      {"blue", "#0000FF"},   {"darkblue", "#0000A0"},
    {"lightblue", "#ADD8E6"}, {"purple", "#800080"},  {"yellow", "#FFFF00"}, {"lime", "#00FF00"},
    {"fuchsia", "#FF00FF"}, {"white", "#FFFFFF"},     {"silver", "#C0C0C0"}, {"grey", "#808080"},
    {"black", "#000000"},   {"orange", "#FFA500"},    {"brown", "#A52A2A"},  {"maroon", "#800000"},
    {"green", "#008000"},   {"olive", "#808000"},     {"navy", "#000080"},   {"teal", "#008080"},
    {"aqua", "#00FFFF"},    {"magenta", "#FF00FF"},
}};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // tolower is undefined for negative values other than EOF, hence the casts to unsigned char.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Clamping first keeps each channel within two hex digits. For example 0.5 gives 127.5, which
// lround takes to 128, printed as 80.
int Byte(float v) { return int(std::lround(Mathf::Clamp01(v) * 255.0f)); }

}  // namespace

bool ColorUtility::TryParseHtmlString(std::string_view text, Color& color) {
    if (!text.empty() && text[0] == '#') {
        auto c = Color::FromHex(text);
        if (!c) return false;
        color = *c;
        return true;
    }
    for (const Named& n : kNamed)
        if (EqualsIgnoreCase(text, n.name)) {
            // Dereferenced without a check, so every table entry must be hex that FromHex accepts.
            color = *Color::FromHex(n.hex);
            return true;
        }
    return false;
}

std::string ColorUtility::ToHtmlStringRGB(const Color& c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", Byte(c.r), Byte(c.g), Byte(c.b));
    return buf;
}

std::string ColorUtility::ToHtmlStringRGBA(const Color& c) {
    // Eight digits and the terminator take 9 bytes.
    char buf[10];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    return buf;
}

}  // namespace engine
