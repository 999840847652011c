#pragma once
// Runs one load per format and holds the current promo of each format.
#include <memory>

#include "crosspromo/AdData.h"
#include "crosspromo/AdInfoLoader.h"
#include "crosspromo/VideoLoader.h"
#include "engine/core/Event.h"

namespace CrossPromoSystem {

class LoadController {
public:
    LoadController();

    // Starts a load of one format; ignored while a load of that format runs.
    void Load(CROSS_TYPE type);

    // The current promo of each format; none while a load of that format runs.
    std::shared_ptr<AdData> InterstitialData;
    std::shared_ptr<AdData> VideoIncutData;
    // Raised once at the end of every load: true when a promo with its video is ready.
    engine::Event<CROSS_TYPE, bool> OnLoaded;

    AdInfoLoader& adInfoLoader() { return *_adInfoLoader; }

private:
    void AdInfoLoaded(const std::shared_ptr<AdData>& data);
    void AdInfoFailed(CROSS_TYPE type, const std::string& error);
    void Finish(CROSS_TYPE type, bool ready);

    std::unique_ptr<AdInfoLoader> _adInfoLoader;
    std::unique_ptr<VideoLoader> _videoLoader;
    bool _inLoadingVideoIncut = false;
    bool _inLoadingInterstitial = false;
};

}  // namespace CrossPromoSystem
