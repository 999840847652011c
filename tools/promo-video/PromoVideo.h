#pragma once
// Makes promo videos in code: a striped field in a colour of choice with a box driving
// across it and a soft tone, encoded with the engine's video writer.
#include <string>

namespace tools {

struct PromoVideoSettings {
    int width = 320;
    int height = 240;
    int frameRate = 10;
    float seconds = 3.0f;
    float hue = 0.3f;  // 0..1 around the colour wheel
    bool sound = true;
};

// Writes the video to `path` (a temporary file beside it, then renamed); false and
// `error` when it cannot.
[[nodiscard]] bool WritePromoVideo(const std::string& path, const PromoVideoSettings& settings, std::string* error = nullptr);

}  // namespace tools
