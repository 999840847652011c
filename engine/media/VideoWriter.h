#pragma once
// Encodes pictures and sound into a video file with FFmpeg (the container follows the
// file's extension: .mp4, .avi, .mkv, ...). Used to make videos in code: the demo
// scene's and the tests' videos.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Texture;

struct VideoWriterSettings {
    int width = 64;  // both even
    int height = 48;
    int frameRate = 10;
    std::string videoCodec = "mpeg4";
    int quality = 2;  // fixed quantiser, 1 (best) to 31, for codecs that take one; 0: the codec's default
    int audioSampleRate = 0;  // 0: no sound track
    int audioChannels = 1;
    std::string audioCodec = "aac";
};

class VideoWriter {
public:
    VideoWriter();
    // Finishes the file if it is still open.
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    [[nodiscard]] bool Open(const std::string& path, const VideoWriterSettings& settings);
    // One picture: width × height × 4 RGBA bytes, bottom row first (as in Texture).
    [[nodiscard]] bool WriteFrame(const uint8_t* rgba);
    // A texture of the video's size.
    [[nodiscard]] bool WriteFrame(const Texture& picture);
    // `frames` interleaved frames of the sound track.
    [[nodiscard]] bool WriteAudio(const float* interleaved, int frames);
    // Writes what the encoders still hold and the container's index.
    [[nodiscard]] bool Close();

    bool isOpen() const;
    int64_t framesWritten() const;
    const std::string& error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
