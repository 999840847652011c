/*
 * Makes a video whose pictures identify themselves, and tells from a texture which of them it
 * shows. The grey of the top half carries the index: the writer derives it from the picture number
 * and the reader inverts the same formula, so both rest on the same two constants. Pictures are
 * encoded in order, with the matching stretch of sound after each when there is a tone, and
 * problems are recorded as test failures.
 */
#include "tests/engine/media/TestVideo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/media/Texture.h"
#include "engine/media/VideoWriter.h"

namespace engine::testing {

namespace {
constexpr int kLevelStep = 20;
constexpr int kFirstLevel = 20;
}  // namespace

// Picture 0 has level 20 and picture 9 has 200; index 11, at 240, is the last whose level fits the
// byte it is written to.
int TopLevelOfFrame(int index) { return kFirstLevel + kLevelStep * index; }

int FrameShown(const Texture& t) {
    // The middle of the top half, away from block edges.
    Color c = t.GetPixel(t.width() / 2, t.height() * 3 / 4);
    double level = (c.r + c.g + c.b) / 3.0 * 255.0;
    double index = (level - kFirstLevel) / kLevelStep;
    long rounded = std::lround(index);
    // Tolerates less than 0.35 of a step, about 7 grey levels, for lossy encoding: level 105 gives
    // 4.25 and reads as picture 4, while 110 gives 4.5 and reads as -1.
    return std::fabs(index - double(rounded)) < 0.35 ? int(rounded) : -1;
}

std::string WriteTestVideo(const std::string& dir, const TestVideoOptions& o) {
    std::string path = (std::filesystem::path(dir) / o.file).string();
    VideoWriterSettings s;
    s.width = o.width;
    s.height = o.height;
    s.frameRate = o.frameRate;
    s.audioSampleRate = o.toneHz > 0.0f ? o.sampleRate : 0;
    s.audioChannels = 1;
    VideoWriter writer;
    if (!writer.Open(path, s)) {
        ADD_FAILURE() << "cannot write " << path << ": " << writer.error();
        return path;
    }
    std::vector<uint8_t> rgba(size_t(o.width) * o.height * 4);
    const int samplesPerFrame = o.sampleRate / o.frameRate;
    std::vector<float> tone(static_cast<size_t>(samplesPerFrame));
    for (int f = 0; f < o.frames; ++f) {
        const uint8_t grey = uint8_t(TopLevelOfFrame(f));
        for (int y = 0; y < o.height; ++y)
            for (int x = 0; x < o.width; ++x) {
                uint8_t* p = &rgba[(size_t(y) * o.width + x) * 4];
                // Rows are bottom first: y < height / 2 is the bottom half.
                if (y >= o.height / 2) {
                    p[0] = p[1] = p[2] = grey;
                } else {
                    bool left = x < o.width / 2;
                    p[0] = left ? 220 : 0;
                    p[1] = left ? 0 : 220;
                    p[2] = 0;
                }
                p[3] = 255;
            }
        if (!writer.WriteFrame(rgba.data())) ADD_FAILURE() << writer.error();
        if (o.toneHz > 0.0f) {
            for (int i = 0; i < samplesPerFrame; ++i) {
                // Time counts from the start of the video, so the sine runs on unbroken: picture 1
                // begins at sample 4410, which is 0.1 s.
                double t = double(f * samplesPerFrame + i) / o.sampleRate;
                tone[size_t(i)] = float(0.5 * std::sin(2.0 * M_PI * o.toneHz * t));
            }
            if (!writer.WriteAudio(tone.data(), samplesPerFrame)) ADD_FAILURE() << writer.error();
        }
    }
    if (!writer.Close()) ADD_FAILURE() << writer.error();
    return path;
}

}  // namespace engine::testing
