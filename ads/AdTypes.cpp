#include "ads/AdTypes.h"

namespace AdsSystem {

std::string_view ToString(AD_SOURCE v) {
    switch (v) {
        case AD_SOURCE::ADMOB: return "ADMOB";
        case AD_SOURCE::FB: return "FB";
        case AD_SOURCE::IRONSOURCE: return "IRONSOURCE";
        case AD_SOURCE::VELTA: return "VELTA";
        case AD_SOURCE::APPLOVIN: return "APPLOVIN";
        case AD_SOURCE::APPODEAL: return "APPODEAL";
        case AD_SOURCE::NONE: return "NONE";
    }
    return "NONE";
}

std::string_view ToString(BannerSize v) {
    switch (v) {
        case BannerSize::SMART_BANNER: return "SMART_BANNER";
        case BannerSize::BANNER_728X90: return "BANNER_728X90";
        case BannerSize::BANNER_300X250: return "BANNER_300X250";
        case BannerSize::FULLWIDTH: return "FULLWIDTH";
        case BannerSize::BANNER_320X50: return "BANNER_320X50";
    }
    return "SMART_BANNER";
}

std::string_view ToString(BannerPosition v) {
    switch (v) {
        case BannerPosition::TOP: return "TOP";
        case BannerPosition::BOTTOM: return "BOTTOM";
        case BannerPosition::TOP_LEFT: return "TOP_LEFT";
        case BannerPosition::TOP_RIGHT: return "TOP_RIGHT";
        case BannerPosition::BOTTOM_LEFT: return "BOTTOM_LEFT";
        case BannerPosition::BOTTOM_RIGHT: return "BOTTOM_RIGHT";
        case BannerPosition::BOTTOM_SMART: return "BOTTOM_SMART";
    }
    return "TOP";
}

}  // namespace AdsSystem
