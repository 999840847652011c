#pragma once
// The device's language as the two-letter code that promo catalogues are keyed by.
#include <string>

#include "engine/app/SystemLanguage.h"

namespace CrossPromoSystem {

class LanguageHelper {
public:
    // The code of the system language (--lang, else the locale): "EN", "RU", "ZH", ...
    static std::string GetLanguageCode();
    // "EN" for a language outside the table (Chinese Simplified and Traditional too).
    static std::string CodeOf(engine::SystemLanguage language);
};

}  // namespace CrossPromoSystem
