/*
 * Draws a promo clip pixel by pixel and feeds it to the engine's video writer, one picture
 * followed by its slice of tone per frame. The output goes to a temporary file that takes the
 * final name only after the writer has closed, so a failed run leaves an existing video at that
 * path untouched. Every failure passes through one helper that fills the optional error text.
 */
#include "tools/promo-video/PromoVideo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/math/Color.h"
#include "engine/media/VideoWriter.h"

namespace tools {

namespace {
engine::Color FromHue(float h, float value) {
    const float r = std::fabs(h * 6.0f - 3.0f) - 1.0f;
    const float g = 2.0f - std::fabs(h * 6.0f - 2.0f);
    const float b = 2.0f - std::fabs(h * 6.0f - 4.0f);
    auto clamp = [](float v) { return v < 0 ? 0.0f : (v > 1 ? 1.0f : v); };
    return {clamp(r) * value, clamp(g) * value, clamp(b) * value, 1.0f};
}
}  // namespace

bool WritePromoVideo(const std::string& path, const PromoVideoSettings& s, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    const std::string temp = path + ".tmp.mp4";
    engine::VideoWriterSettings ws;
    ws.width = s.width;
    ws.height = s.height;
    ws.frameRate = s.frameRate;
    ws.quality = 4;
    ws.audioSampleRate = s.sound ? 22050 : 0;
    engine::VideoWriter writer;
    if (!writer.Open(temp, ws)) return fail(writer.error());

    // At least one frame, however short the clip; 3 seconds at 10 frames a second gives 30.
    const int frames = std::max(1, int(std::lround(s.seconds * float(s.frameRate))));
    const engine::Color light = FromHue(s.hue, 0.95f), dark = FromHue(s.hue, 0.6f);
    std::vector<uint8_t> rgba(size_t(s.width) * size_t(s.height) * 4);
    // Samples per picture: 22050 / 10 = 2205, or 0 without sound.
    const int samples = ws.audioSampleRate / s.frameRate;
    std::vector<float> tone(size_t(std::max(samples, 1)));
    for (int f = 0; f < frames; ++f) {
        const float t = float(f) / float(frames);
        const int boxW = s.width / 5, boxH = s.height / 6;
        // Starts fully off the left edge: at width 320 the box is 64 wide and moves from -64 to
        // 307.
        const int boxX = int(t * float(s.width + boxW)) - boxW;
        const int boxY = s.height / 4 + int(float(s.height) * 0.03f * std::sin(t * 40.0f));
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                uint8_t* p = &rgba[(size_t(y) * size_t(s.width) + size_t(x)) * 4];
                // Rows are bottom first: low y is the ground.
                engine::Color c = ((x + f * 4) / 16) % 2 ? light : dark;
                // Later tests paint over earlier ones, so the box must come last.
                if (y < s.height / 4) c = {0.45f, 0.3f, 0.15f, 1.0f};
                if (y > s.height * 3 / 4) c = {0.5f, 0.75f, 0.95f, 1.0f};
                if (x >= boxX && x < boxX + boxW && y >= boxY && y < boxY + boxH) c = {0.85f, 0.1f, 0.1f, 1.0f};
                p[0] = uint8_t(c.r * 255.0f);
                p[1] = uint8_t(c.g * 255.0f);
                p[2] = uint8_t(c.b * 255.0f);
                p[3] = 255;
            }
        if (!writer.WriteFrame(rgba.data())) return fail(writer.error());
        if (s.sound) {
            for (int i = 0; i < samples; ++i) {
                // Time counts from the start of the clip, not of the frame, so the sine continues
                // without a click between frames.
                const double at = double(f * samples + i) / ws.audioSampleRate;
                tone[size_t(i)] = float(0.15 * std::sin(2.0 * M_PI * 330.0 * at));
            }
            if (!writer.WriteAudio(tone.data(), samples)) return fail(writer.error());
        }
    }
    if (!writer.Close()) return fail(writer.error());
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) return fail("cannot rename " + temp + " to " + path + ": " + ec.message());
    return true;
}

}  // namespace tools
