/*
 * Maps the engine's system language to the key under which a promo catalogue stores its texts.
 * AdInfoLoader asks once, when it is constructed, so a later language change does not reach it.
 */
#include "crosspromo/LanguageHelper.h"

#include "engine/app/Application.h"

namespace CrossPromoSystem {

std::string LanguageHelper::GetLanguageCode() { return CodeOf(engine::Application::systemLanguage()); }

std::string LanguageHelper::CodeOf(engine::SystemLanguage language) {
    using L = engine::SystemLanguage;
    // The codes are lookup keys and must match the catalogue's spelling exactly, in capitals. BY,
    // IW and IN differ from the current ISO 639 codes BE, HE and ID; changing one would make
    // catalogues keyed the present way fall back to "EN".
    switch (language) {
        case L::Afrikaans: return "AF";
        case L::Arabic: return "AR";
        case L::Basque: return "EU";
        case L::Belarusian: return "BY";
        case L::Bulgarian: return "BG";
        case L::Catalan: return "CA";
        case L::Chinese: return "ZH";
        case L::Czech: return "CS";
        case L::Danish: return "DA";
        case L::Dutch: return "NL";
        case L::English: return "EN";
        case L::Estonian: return "ET";
        case L::Faroese: return "FO";
        case L::Finnish: return "FI";
        case L::French: return "FR";
        case L::German: return "DE";
        case L::Greek: return "EL";
        case L::Hebrew: return "IW";
        case L::Hungarian: return "HU";
        case L::Icelandic: return "IS";
        case L::Indonesian: return "IN";
        case L::Italian: return "IT";
        case L::Japanese: return "JA";
        case L::Korean: return "KO";
        case L::Latvian: return "LV";
        case L::Lithuanian: return "LT";
        case L::Norwegian: return "NO";
        case L::Polish: return "PL";
        case L::Portuguese: return "PT";
        case L::Romanian: return "RO";
        case L::Russian: return "RU";
        case L::SerboCroatian: return "SH";
        case L::Slovak: return "SK";
        case L::Slovenian: return "SL";
        case L::Spanish: return "ES";
        case L::Swedish: return "SV";
        case L::Thai: return "TH";
        case L::Turkish: return "TR";
        case L::Ukrainian: return "UK";
        case L::Vietnamese: return "VI";
        // Also keeps the result from being empty, and matches the loader's own fallback language.
        default: return "EN";
    }
}

}  // namespace CrossPromoSystem
