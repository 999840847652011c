#pragma once
// The cross-promo formats and one promo record.
#include <cstdint>
#include <string>
#include <vector>

namespace CrossPromoSystem {

enum class CROSS_TYPE : int32_t { INTER = 0, INCUT = 1 };

// "INTER" or "INCUT": the names used in preference keys, file names and log lines.
const char* CrossTypeName(CROSS_TYPE type);

// One promo. Made by the catalogue loader and shared by reference; once delivered,
// only the video loader changes it (VideoLoaded).
struct AdData {
    std::string Id;  // "null" marks the placeholder of a failed load
    std::string LanguageCode;
    std::string Name;
    std::string BtnColor;     // hex digits without '#'; interstitial only
    std::string BtnTxtColor;  // likewise
    std::vector<std::string> Title;
    std::string CallToAction;
    std::string AppUrl;
    std::string VideoUrl;
    std::string LocalVideoPath;
    bool VideoLoaded = false;
    std::string PackageName;
    CROSS_TYPE Type = CROSS_TYPE::INTER;
};

}  // namespace CrossPromoSystem
