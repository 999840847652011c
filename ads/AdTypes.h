#pragma once
// Enumerations of the advertising subsystem. Their value names travel into log lines
// and analytics events, so they are spelled in upper case as the networks know them.
#include <string_view>

namespace AdsSystem {

enum class AD_SOURCE { ADMOB = 0, FB = 1, IRONSOURCE = 2, VELTA = 3, APPLOVIN = 4, APPODEAL = 5, NONE = 6 };

enum class BannerSize { SMART_BANNER = 0, BANNER_728X90 = 1, BANNER_300X250 = 2, FULLWIDTH = 3, BANNER_320X50 = 4 };

enum class BannerPosition { TOP = 0, BOTTOM = 1, TOP_LEFT = 2, TOP_RIGHT = 3, BOTTOM_LEFT = 4, BOTTOM_RIGHT = 5, BOTTOM_SMART = 6 };

std::string_view ToString(AD_SOURCE v);
std::string_view ToString(BannerSize v);
std::string_view ToString(BannerPosition v);

}  // namespace AdsSystem
