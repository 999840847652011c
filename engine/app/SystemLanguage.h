#pragma once
// The languages a device can report, as the game's engine names them.
#include <string_view>

namespace engine {

enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Hindi,
    Unknown,
};

// "English", "ChineseSimplified", ...
const char* SystemLanguageName(SystemLanguage language);
// ISO 639-1: "en", "zh" (for every Chinese), "sh" (Serbo-Croatian); "" for Unknown.
const char* SystemLanguageCode(SystemLanguage language);

// Reads a locale ("ru_RU.UTF-8", "pt-BR", "zh_TW", "zh-Hans", "C") or a language name
// ("Russian", any case). Chinese with a simplified script or region (Hans, CN, SG) is
// ChineseSimplified, with a traditional one (Hant, TW, HK, MO) ChineseTraditional, and
// plain "zh" Chinese. Anything else is Unknown.
SystemLanguage ParseSystemLanguage(std::string_view text);

}  // namespace engine
