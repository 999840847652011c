// Map layouts: any text gives either a whole layout or none with an error naming the
// file and the member; a layout is never half read (everything finite, on the map).
#include <cmath>
#include <cstdlib>
#include <string>

#include "content/world/MapLayout.h"

namespace {
bool Finite(float v) { return std::isfinite(v); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    content::MapLayoutResult r = content::ParseMapLayout(text, "rancho_1.json");
    if (!r.layout) {
        if (r.error.rfind("rancho_1.json", 0) != 0) std::abort();
        return 0;
    }
    const content::MapLayout& m = *r.layout;
    if (!r.error.empty() || m.points.empty() || !Finite(m.halfExtent) || m.halfExtent <= 0) std::abort();
    for (const auto& p : m.points)
        if (!Finite(p.x) || !Finite(p.z)) std::abort();
    for (const auto* things : {&m.obstacles, &m.props, &m.decor})
        for (const auto& t : *things)
            if (t.kind.empty() || !Finite(t.x) || !Finite(t.z) || !Finite(t.rot) || !Finite(t.scale)) std::abort();
    for (const auto* rows : {&m.fences, &m.yardFences})
        for (const auto& row : *rows)
            if (!Finite(row.x) || !Finite(row.z) || !Finite(row.rot) || !Finite(row.length)) std::abort();
    return 0;
}
