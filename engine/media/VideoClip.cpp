/*
 * Turns a resource name into a clip by trying the bare name and then a list of video extensions
 * under the content root; the first regular file found wins.
 */
#include "engine/media/VideoClip.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

VideoClip::VideoClip(std::string path, std::string name) : _path(std::move(path)), _name(std::move(name)) {
    if (_name.empty()) _name = std::filesystem::path(_path).stem().string();
}

std::shared_ptr<VideoClip> VideoClip::Load(const std::string& resourceName) {
    namespace fs = std::filesystem;
    // The empty entry comes first, so a name that already carries its extension matches as given.
    static const char* const kExtensions[] = {"", ".mp4", ".m4v", ".mov", ".webm", ".mkv", ".avi"};
    const fs::path base = fs::path(Resources::ContentRoot()) / resourceName;
    for (const char* ext : kExtensions) {
        fs::path candidate = base;
        candidate += ext;
        std::error_code ec;
        // With an error_code, a path that cannot be examined counts as not found instead of
        // throwing.
        if (fs::is_regular_file(candidate, ec))
            return std::make_shared<VideoClip>(candidate.string(), fs::path(resourceName).filename().string());
    }
    Log::Error("VideoClip: no video named '" + resourceName + "' in " + Resources::ContentRoot());
    return nullptr;
}

}  // namespace engine
