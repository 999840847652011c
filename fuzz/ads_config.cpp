// The ads configuration: any text is either refused with an error that names the entry,
// or gives settings that are all in range (fill rates in [0, 1], times not negative).
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/adsdk/Sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    adsdk::SettingsResult r = adsdk::ParseSettings(text, adsdk::DefaultSettings(false));
    if (!r) {
        if (r.error.empty()) std::abort();
        return 0;
    }
    for (const auto& network : r.settings.formats)
        for (const adsdk::FormatSettings& f : network) {
            if (!(f.fillRate >= 0.0f && f.fillRate <= 1.0f)) std::abort();
            for (float t : {f.latency, f.after, f.reward, f.reload})
                if (!std::isfinite(t) || t < 0.0f) std::abort();
        }
    return 0;
}
