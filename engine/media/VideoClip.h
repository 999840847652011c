#pragma once
// A video asset: a file among the game's content, found by name like every other
// resource, and played by a VideoPlayer.
#include <memory>
#include <string>

namespace engine {

class VideoClip {
public:
    explicit VideoClip(std::string path, std::string name = {});

    // The file the clip plays.
    const std::string& originalPath() const { return _path; }
    const std::string& name() const { return _name; }

    // The clip "<content root>/<name>" or "<content root>/<name>.<ext>" for a video
    // extension (mp4, m4v, mov, webm, mkv, avi). None, and an error naming it, when
    // there is no such file.
    static std::shared_ptr<VideoClip> Load(const std::string& resourceName);

private:
    std::string _path;
    std::string _name;
};

}  // namespace engine
