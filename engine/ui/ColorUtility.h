#pragma once
// Colours written as text, as in HTML: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (the '#'
// is required for hex) or one of the names red, cyan, blue, darkblue, lightblue, purple,
// yellow, lime, fuchsia, white, silver, grey, black, orange, brown, maroon, green, olive,
// navy, teal, aqua and magenta (any letter case).
#include <string>
#include <string_view>

#include "engine/math/Color.h"

namespace engine {

class ColorUtility {
public:
    // Sets `color` and answers true when `text` parses; leaves it unchanged otherwise.
    static bool TryParseHtmlString(std::string_view text, Color& color);
    // "RRGGBB" and "RRGGBBAA" in upper case, without '#'.
    static std::string ToHtmlStringRGB(const Color& color);
    static std::string ToHtmlStringRGBA(const Color& color);
};

}  // namespace engine
