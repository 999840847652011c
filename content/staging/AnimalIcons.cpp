/*
 * Draws the animal pictures in memory from a table of colours and marks, and serves the names and
 * colours of kinds and locations. The first request for a kind paints it once on a Canvas, turns
 * that painting into a colour and a grey sprite, and keeps both in a cache that lasts for the run;
 * later requests only read the cache. Ids are row numbers of the two tables, so moving a row
 * changes what an id means. Ids out of range are clamped to the nearest row.
 */
#include "content/staging/AnimalIcons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/RunState.h"
#include "content/ui/UiKit.h"
#include "engine/media/Texture.h"

using namespace engine;

namespace content {

namespace {

// The coordinates in Paint are pixels of this square, so a new size means redrawing the shapes.
constexpr int kSize = 128;

using ui::Hex;

// One bit each, so a kind can join several with | and Paint can test each with &.
enum Mark : unsigned {
    None = 0,
    Horns = 1u << 0,
    Trunk = 1u << 1,
    BigEars = 1u << 2,
    LongNeck = 1u << 3,
    Stripes = 1u << 4,
    Spots = 1u << 5,
    Mane = 1u << 6,
    NoseHorn = 1u << 7,
    Antlers = 1u << 8,
    Snout = 1u << 9,
    Patches = 1u << 10,
    Beard = 1u << 11,
    FloppyEars = 1u << 12,
    RoundEars = 1u << 13,
    Upright = 1u << 14,  // stands on two legs (gorilla)
};

struct Kind {
    const char* name;
    const char* body;
    const char* accent;  // ears, mane, horns, stripes
    unsigned marks;
};

// The row number is the kind's id. Extra rows do not compile, but missing ones do: they leave null
// names and colours, and a std::string cannot be built from a null pointer.
const std::array<Kind, kAnimalKindCount> kKinds{{
    {"Bull", "#8B5A2B", "#F1E3C6", Horns | Snout},
    {"Dog", "#D9A066", "#7A4B22", FloppyEars},
    {"Elephant", "#9AA5B1", "#7D8793", Trunk | BigEars},
    {"Goat", "#EDE7DC", "#8C8577", Horns | Beard},
    {"Horse", "#A0522D", "#4A2511", Mane},
    {"Moose", "#6B4226", "#D8B98A", Antlers | Snout},
    {"Pig", "#F4A6B8", "#E27D98", Snout | FloppyEars},
    {"Unicorn", "#FAFAFF", "#C77DFF", Mane | NoseHorn},
    {"Zebra", "#F7F7F7", "#1E1E1E", Stripes | Mane},
    {"Bear", "#7B4A2A", "#5A341C", RoundEars},
    {"White Bear", "#F4F4F0", "#D6D6CF", RoundEars},
    {"Panda", "#F7F7F7", "#1E1E1E", RoundEars | Patches},
    {"Gorilla", "#3D3D3D", "#8A7560", Upright},
    {"Ostrich", "#2B2B2B", "#E9B8A8", LongNeck},
    {"Giraffe", "#F2C14E", "#8B5A2B", LongNeck | Spots},
    {"Rhinoceros", "#8E8E86", "#E8E2D0", NoseHorn | BigEars},
    {"Tiger", "#F28C28", "#1E1E1E", Stripes | RoundEars},
    {"Lion", "#E0A84F", "#9C4F1B", Mane | RoundEars},
}};

struct Location {
    const char* name;
    const char* ground;
    const char* sky;
};
const std::array<Location, kLocationCount> kLocations{{
    {"Rancho", "#7FBF5A", "#8FD3FF"},
    {"Beach", "#F2D98D", "#6EC6FF"},
    {"Snow", "#EEF4FA", "#B9D7EA"},
    {"Western", "#C8643B", "#F6C28B"},
    {"Jungle", "#2E8B3A", "#9BD77C"},
    {"Night", "#2D3B55", "#0E1630"},
}};

// A small painter on a square picture with y up.
class Canvas {
public:
    // Starts fully transparent; Bands relies on this to tell background from painted pixels.
    Canvas() : _px(size_t(kSize) * kSize, Color::clear()) {}

    void Ellipse(float cx, float cy, float rx, float ry, Color c) {
        Fill(cx - rx, cy - ry, cx + rx, cy + ry, c, [&](float x, float y) {
            float dx = (x - cx) / rx, dy = (y - cy) / ry;
            return dx * dx + dy * dy <= 1.0f;
        });
    }
    void Rect(float x0, float y0, float x1, float y1, Color c) {
        Fill(x0, y0, x1, y1, c, [](float, float) { return true; });
    }
    void Triangle(Vector2 a, Vector2 b, Vector2 p, Color c) {
        float x0 = std::min({a.x, b.x, p.x}), x1 = std::max({a.x, b.x, p.x});
        float y0 = std::min({a.y, b.y, p.y}), y1 = std::max({a.y, b.y, p.y});
        // The sign tells on which side of the line u to v a point lies; a point is inside when no
        // two of the three signs differ, whichever way round the corners are given. For (0,0),
        // (4,0), (0,4) the point (1,1) gives 4, 8 and 4.
        auto edge = [](Vector2 u, Vector2 v, float x, float y) { return (v.x - u.x) * (y - u.y) - (v.y - u.y) * (x - u.x); };
        Fill(x0, y0, x1, y1, c, [&](float x, float y) {
            float e0 = edge(a, b, x, y), e1 = edge(b, p, x, y), e2 = edge(p, a, x, y);
            return (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
        });
    }
    // Vertical bands of `c` over what is already painted (stripes on a body).
    void Bands(float x0, float x1, float y0, float y1, float period, Color c) {
        for (int y = int(y0); y <= int(y1); ++y)
            for (int x = int(x0); x <= int(x1); ++x) {
                Color* p = At(x, y);
                // Leaves the background alone, so the stripes follow the outline of the animal.
                if (!p || p->a == 0.0f) continue;
                // The part taken from y slants the bands: 20 pixels higher, a band lies 7 further
                // left. With period 11 the limit is 3.85, so at y 0 the pixels 22 to 25 are
                // painted and 26 to 32 left.
                float phase = std::fmod(float(x) + 0.35f * float(y), period);
                if (phase < period * 0.35f) *p = c;
            }
    }
    std::shared_ptr<Texture2D> Texture(bool grey, const std::string& name) const {
        std::vector<uint8_t> rgba(_px.size() * 4);
        auto byte = [](float v) { return uint8_t(Mathf::Clamp01(v) * 255.0f + 0.5f); };
        for (size_t i = 0; i < _px.size(); ++i) {
            Color c = _px[i];
            if (grey) {
                float l = 0.30f * c.r + 0.59f * c.g + 0.11f * c.b;
                // Squeezes brightness into 0.35 to 0.80, so black and white kinds both come out as
                // a middle grey.
                l = 0.35f + 0.45f * l;  // a soft, even grey that still shows the shape
                c = Color(l, l, l, c.a);
            }
            rgba[i * 4 + 0] = byte(c.r);
            rgba[i * 4 + 1] = byte(c.g);
            rgba[i * 4 + 2] = byte(c.b);
            rgba[i * 4 + 3] = byte(c.a);
        }
        auto tex = std::make_shared<Texture2D>(1, 1);
        tex->WritePixels(rgba.data(), kSize, kSize);
        tex->SetName(name);
        return tex;
    }

private:
    // Gives null outside the picture, which Bands checks; Fill clips its range first and can write
    // straight away.
    Color* At(int x, int y) {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) return nullptr;
        return &_px[size_t(y) * kSize + size_t(x)];
    }
    // Tests the centre of each pixel in the clipped box. A hit replaces the old colour with no
    // blending, so whatever is drawn later in Paint lies in front. End pixels count too: a Rect
    // from x 46 to 58 is 13 pixels wide.
    template <class Inside>
    void Fill(float x0, float y0, float x1, float y1, Color c, Inside inside) {
        for (int y = std::max(0, int(y0)); y <= std::min(kSize - 1, int(y1)); ++y)
            for (int x = std::max(0, int(x0)); x <= std::min(kSize - 1, int(x1)); ++x)
                if (inside(float(x) + 0.5f, float(y) + 0.5f)) *At(x, y) = c;
    }
    std::vector<Color> _px;
};

// The order of calls is the order of depth: mane, round ears and horns come before the head, which
// hides their inner parts, while floppy ears and snout come after it. The eye is last so that
// nothing covers it.
void Paint(Canvas& p, const Kind& k) {
    const Color body = Hex(k.body), accent = Hex(k.accent), dark = Hex("#1E1E1E"), white = Color::white();
    const Color legs = Color::Lerp(body, dark, 0.25f);
    bool upright = k.marks & Upright, longNeck = k.marks & LongNeck;
    // Head position: forward and up; raised high on a long neck.
    float hx = upright ? 66 : 94, hy = upright ? 96 : (longNeck ? 108 : 76), hr = upright ? 18 : 16;
    if (upright) {
        p.Rect(46, 14, 58, 44, legs);
        p.Rect(72, 14, 84, 44, legs);
        p.Ellipse(65, 62, 28, 30, body);
        p.Rect(30, 40, 42, 78, body);  // long arms
        p.Rect(88, 40, 100, 78, body);
        p.Ellipse(66, 58, 14, 16, accent);  // chest
    } else {
        for (float x : {34.0f, 46.0f, 72.0f, 84.0f}) p.Rect(x, 18, x + 9, 46, longNeck ? accent : legs);
        p.Ellipse(58, 56, 36, 22, body);
        p.Rect(18, 58, 24, 64, body);  // tail
        p.Ellipse(18, 56, 4, 5, k.marks & (Mane | Stripes) ? accent : body);
    }
    if (longNeck) {
        // Separates the two long-necked kinds: the spotted Giraffe has a neck in its body colour,
        // the Ostrich in its accent.
        p.Triangle({76, 60}, {90, 60}, {hx + 4, hy - 8}, longNeck && k.marks & Spots ? body : accent);
        p.Rect(84, 62, 96, hy - 6, k.marks & Spots ? body : accent);
    }
    if (k.marks & Mane) p.Ellipse(hx - 6, hy + 2, hr + 8, hr + 8, accent);
    if (k.marks & BigEars) p.Ellipse(hx - 10, hy + 2, 10, 16, accent);
    if (k.marks & RoundEars) {
        p.Ellipse(hx - 9, hy + hr - 2, 6, 6, k.marks & Patches ? dark : accent);
        p.Ellipse(hx + 7, hy + hr - 2, 6, 6, k.marks & Patches ? dark : accent);
    }
    if (k.marks & Horns) {
        p.Triangle({hx - 10, hy + 10}, {hx - 4, hy + 12}, {hx - 14, hy + 28}, accent);
        p.Triangle({hx + 2, hy + 12}, {hx + 8, hy + 10}, {hx + 10, hy + 28}, accent);
    }
    if (k.marks & Antlers) {
        p.Rect(hx - 14, hy + 12, hx - 10, hy + 34, accent);
        p.Rect(hx - 26, hy + 28, hx - 10, hy + 32, accent);
        p.Rect(hx + 6, hy + 12, hx + 10, hy + 34, accent);
        p.Rect(hx + 6, hy + 28, hx + 22, hy + 32, accent);
    }
    p.Ellipse(hx, hy, hr, hr, body);
    if (k.marks & FloppyEars) p.Ellipse(hx - 8, hy + 4, 6, 12, accent);
    if (k.marks & Patches) p.Ellipse(hx + 5, hy + 3, 5, 6, dark);
    if (k.marks & Trunk) {
        p.Rect(hx + 8, hy - 26, hx + 16, hy, body);
        p.Ellipse(hx + 14, hy - 26, 6, 4, body);
    }
    if (k.marks & Snout) p.Ellipse(hx + hr - 2, hy - 5, 8, 6, k.marks & Horns ? Hex("#E8A090") : accent);
    if (k.marks & NoseHorn) p.Triangle({hx + 6, hy + 4}, {hx + 14, hy + 2}, {hx + 22, hy + 22}, k.marks & Mane ? Hex("#FFD23F") : accent);
    if (k.marks & Beard) p.Triangle({hx + 2, hy - 12}, {hx + 10, hy - 12}, {hx + 4, hy - 26}, accent);
    if (k.marks & Stripes) {
        p.Bands(22, 94, 34, 78, 11.0f, accent);
        // The bands can run across the head as well, so a white disc is laid under the dark eye to
        // keep it visible.
        p.Ellipse(hx + 5, hy + 4, 3.5f, 3.5f, white);
    }
    if (k.marks & Spots)
        for (Vector2 s : {Vector2{40, 60}, Vector2{58, 66}, Vector2{74, 54}, Vector2{50, 48}, Vector2{90, 80},
                          Vector2{90, 96}})
            p.Ellipse(s.x, s.y, 5, 4, accent);
    p.Ellipse(hx + 5, hy + 4, 2.5f, 2.5f, dark);  // the eye
}

// Two slots for each kind, colour at kind * 2 and grey right after it: Dog, kind 1, has slots 2
// and 3.
struct IconCache {
    std::array<SpritePtr, kAnimalKindCount * 2> icons;
};

}  // namespace

SpritePtr AnimalIcon(int kind, bool grey) {
    kind = std::clamp(kind, 0, kAnimalKindCount - 1);
    auto& icons = PerRun<IconCache>::Get().icons;
    // Testing the colour slot is enough, because the block below fills both slots together.
    SpritePtr& colour = icons[size_t(kind * 2)];
    if (!colour) {
        // One painting gives both pictures.
        Canvas painter;
        Paint(painter, kKinds[size_t(kind)]);
        std::string name = std::string("Icon_") + kKinds[size_t(kind)].name;
        colour = MakeSprite(painter.Texture(false, name), name);
        icons[size_t(kind * 2 + 1)] = MakeSprite(painter.Texture(true, name + "_grey"), name + "_grey");
    }
    return icons[size_t(kind * 2 + (grey ? 1 : 0))];
}

// The strings are built on the first call and live until the program ends, so callers may keep the
// reference.
const std::string& AnimalKindName(int kind) {
    static const std::array<std::string, kAnimalKindCount> names = [] {
        std::array<std::string, kAnimalKindCount> n;
        for (size_t i = 0; i < n.size(); ++i) n[i] = kKinds[i].name;
        return n;
    }();
    return names[size_t(std::clamp(kind, 0, kAnimalKindCount - 1))];
}

Color AnimalKindColor(int kind) { return Hex(kKinds[size_t(std::clamp(kind, 0, kAnimalKindCount - 1))].body); }

const std::string& LocationName(int location) {
    static const std::array<std::string, kLocationCount> names = [] {
        std::array<std::string, kLocationCount> n;
        for (size_t i = 0; i < n.size(); ++i) n[i] = kLocations[i].name;
        return n;
    }();
    return names[size_t(std::clamp(location, 0, kLocationCount - 1))];
}

Color LocationGround(int location) { return Hex(kLocations[size_t(std::clamp(location, 0, kLocationCount - 1))].ground); }
Color LocationSky(int location) { return Hex(kLocations[size_t(std::clamp(location, 0, kLocationCount - 1))].sky); }

}  // namespace content
