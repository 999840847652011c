/*
 * Starts one download per promo video and keeps its request handle in a map until the result
 * arrives. The result marks the promo as loaded or logs the error, then reaches the caller as true
 * or false.
 */
#include "crosspromo/VideoLoader.h"

#include "crosspromo/CrossPromo.h"
#include "crosspromo/PromoFiles.h"
#include "engine/core/Log.h"

namespace CrossPromoSystem {

VideoLoader::VideoLoader() : _dataPath(PromoFiles::DataPath()) {}

void VideoLoader::Load(const std::shared_ptr<AdData>& data, engine::BoolCallback loaded) {
    const std::string path = PromoFiles::PathIn(_dataPath, PromoFiles::VideoFileName(*data));
    // Without an address or a usable file name nothing is requested, and the caller hears false
    // before Load returns.
    if (data->VideoUrl.empty() || path.empty()) {
        engine::Invoke(loaded, false);
        return;
    }
    const uint64_t key = ++_next;
    _requests[key] = platform::Http::Download(
        data->VideoUrl, path, CrossPromo::VideoLimits(),
        [this, key, data, loaded = std::move(loaded)](platform::HttpResult&& r) {
            if (r.ok) {
                data->VideoLoaded = true;
            } else {
                engine::Log::Warning("CrossPromo: video download failed: " + r.error);
            }
            _requests.erase(key);  // delivered: dropping the handle ends nothing
            engine::Invoke(loaded, r.ok);
        });
}

}  // namespace CrossPromoSystem
