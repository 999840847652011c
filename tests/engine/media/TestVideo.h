#pragma once
// A tiny video made at test time with the engine's VideoWriter: every picture has a
// red bottom-left quarter, a green bottom-right quarter and a grey top half whose
// level tells the picture's index; the sound track is a sine tone.
#include <string>

#include "engine/math/Color.h"

namespace engine {
class Texture;
}

namespace engine::testing {

struct TestVideoOptions {
    int width = 64;
    int height = 48;
    int frameRate = 10;
    int frames = 10;
    float toneHz = 440.0f;  // 0: no sound track
    int sampleRate = 44100;
    std::string file = "test.mp4";
};

// Writes the video into `dir` and answers its path (fails the test when it cannot).
std::string WriteTestVideo(const std::string& dir, const TestVideoOptions& options = {});

// The grey level (0..255) of the top half of picture `index`.
int TopLevelOfFrame(int index);
// The picture index a texture shows, read back from its top half; -1 when the top
// half is not one of the levels.
int FrameShown(const Texture& texture);

}  // namespace engine::testing
