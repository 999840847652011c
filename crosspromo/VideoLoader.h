#pragma once
// Downloads a promo's video to its file in the data directory
// ("<id><language><name><format>.mp4"). The body is streamed into a temporary file as
// it arrives and renamed over the video file once whole, so a video is never held in
// memory and a failed download leaves the earlier file as it was.
#include <map>
#include <memory>
#include <string>

#include "crosspromo/AdData.h"
#include "engine/core/Callback.h"
#include "platform/http/Http.h"

namespace CrossPromoSystem {

class VideoLoader {
public:
    VideoLoader();
    // Reports true once the video is at data->LocalVideoPath (and sets VideoLoaded).
    void Load(const std::shared_ptr<AdData>& data, engine::BoolCallback loaded);

private:
    std::string _dataPath;
    std::string _fileRez = ".mp4";
    std::map<uint64_t, platform::HttpRequest> _requests;
    uint64_t _next = 0;
};

}  // namespace CrossPromoSystem
