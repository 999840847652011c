#pragma once
// Reads a video file with FFmpeg: the first video stream as RGBA pictures and,
// optionally, the first audio stream as float PCM pushed into an AudioStream. Used by
// VideoPlayer; one thread at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioStream;

struct VideoInfo {
    int width = 0;
    int height = 0;
    double frameRate = 0.0;
    int64_t frameCount = 0;
    double length = 0.0;  // seconds: frameCount / frameRate
    bool hasAudio = false;
    int audioSampleRate = 0;
    int audioChannels = 0;  // as delivered: 1 or 2
};

struct VideoFrame {
    std::vector<uint8_t> rgba;  // width × height × 4, bottom row first
    int width = 0;
    int height = 0;
    double time = 0.0;  // presentation time, seconds from the start
};

class VideoDecoder {
public:
    enum class Result { Frame, End, Error };

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens the file; with `withAudio` also the first audio stream, whose samples go to
    // audio() from then on. False, with error() set, when the file cannot be read or
    // holds no video.
    [[nodiscard]] bool Open(const std::string& path, bool withAudio);
    void Close();
    bool isOpen() const;

    const VideoInfo& info() const;
    // The stream the audio track is decoded into (none without audio).
    const std::shared_ptr<AudioStream>& audio() const;

    // Decodes the next picture into `out`.
    [[nodiscard]] Result Next(VideoFrame& out);
    // Back to the first picture.
    [[nodiscard]] bool Rewind();

    const std::string& error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
