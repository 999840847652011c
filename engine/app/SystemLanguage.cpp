/*
 * Turns locale strings and language names into SystemLanguage values, and those values back into
 * names and codes, all from one table. ParseSystemLanguage tries full names first, then cuts the
 * text down to its language subtag and looks that up. Chinese takes a path of its own, because its
 * script or region decides between three values that share one code. Text that fits nowhere ends
 * as Unknown.
 */
#include "engine/app/SystemLanguage.h"

#include <array>
#include <cctype>
#include <string>

namespace engine {

namespace {

// One row of the table. Unused alias slots are null and must be skipped when comparing.
struct LanguageInfo {
    SystemLanguage language;
    const char* name;
    const char* code;
    // Other subtags that name the same language: older codes that Java still reports
    // (iw, in) and the languages the engine folds together (Norwegian, Serbo-Croatian).
    std::array<const char*, 3> aliases;
};

// Unknown must stay the last row: Info falls back to it and FromSubtag stops at it. Three rows
// share "zh", so a search by code would find only the first, plain Chinese.
constexpr LanguageInfo kLanguages[] = {
    {SystemLanguage::Afrikaans, "Afrikaans", "af", {}},
    {SystemLanguage::Arabic, "Arabic", "ar", {}},
    {SystemLanguage::Basque, "Basque", "eu", {}},
    {SystemLanguage::Belarusian, "Belarusian", "be", {}},
    {SystemLanguage::Bulgarian, "Bulgarian", "bg", {}},
    {SystemLanguage::Catalan, "Catalan", "ca", {}},
    {SystemLanguage::Chinese, "Chinese", "zh", {}},
    {SystemLanguage::Czech, "Czech", "cs", {}},
    {SystemLanguage::Danish, "Danish", "da", {}},
    {SystemLanguage::Dutch, "Dutch", "nl", {}},
    {SystemLanguage::English, "English", "en", {}},
    {SystemLanguage::Estonian, "Estonian", "et", {}},
    {SystemLanguage::Faroese, "Faroese", "fo", {}},
    {SystemLanguage::Finnish, "Finnish", "fi", {}},
    {SystemLanguage::French, "French", "fr", {}},
    {SystemLanguage::German, "German", "de", {}},
    {SystemLanguage::Greek, "Greek", "el", {}},
    {SystemLanguage::Hebrew, "Hebrew", "he", {"iw"}},
    {SystemLanguage::Hungarian, "Hungarian", "hu", {}},
    {SystemLanguage::Icelandic, "Icelandic", "is", {}},
    {SystemLanguage::Indonesian, "Indonesian", "id", {"in"}},
    {SystemLanguage::Italian, "Italian", "it", {}},
    {SystemLanguage::Japanese, "Japanese", "ja", {}},
    {SystemLanguage::Korean, "Korean", "ko", {}},
    {SystemLanguage::Latvian, "Latvian", "lv", {}},
    {SystemLanguage::Lithuanian, "Lithuanian", "lt", {}},
    {SystemLanguage::Norwegian, "Norwegian", "no", {"nb", "nn"}},
    {SystemLanguage::Polish, "Polish", "pl", {}},
    {SystemLanguage::Portuguese, "Portuguese", "pt", {}},
    {SystemLanguage::Romanian, "Romanian", "ro", {}},
    {SystemLanguage::Russian, "Russian", "ru", {}},
    {SystemLanguage::SerboCroatian, "SerboCroatian", "sh", {"sr", "hr", "bs"}},
    {SystemLanguage::Slovak, "Slovak", "sk", {}},
    {SystemLanguage::Slovenian, "Slovenian", "sl", {}},
    {SystemLanguage::Spanish, "Spanish", "es", {}},
    {SystemLanguage::Swedish, "Swedish", "sv", {}},
    {SystemLanguage::Thai, "Thai", "th", {}},
    {SystemLanguage::Turkish, "Turkish", "tr", {}},
    {SystemLanguage::Ukrainian, "Ukrainian", "uk", {}},
    {SystemLanguage::Vietnamese, "Vietnamese", "vi", {}},
    {SystemLanguage::ChineseSimplified, "ChineseSimplified", "zh", {}},
    {SystemLanguage::ChineseTraditional, "ChineseTraditional", "zh", {}},
    {SystemLanguage::Hindi, "Hindi", "hi", {}},
    {SystemLanguage::Unknown, "Unknown", "", {}},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters because tolower is undefined for negative values other than EOF, which a
    // plain char may hold for non-ASCII bytes.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

const LanguageInfo& Info(SystemLanguage language) {
    for (const auto& l : kLanguages)
        if (l.language == language) return l;
    // A value without a row gets the Unknown row, so callers always have a valid reference.
    return kLanguages[std::size(kLanguages) - 1];
}

// Expects a lowercase subtag. "no" matches a code, while "nb" matches an alias and gives Norwegian
// too; "sr" gives SerboCroatian.
SystemLanguage FromSubtag(const std::string& code) {
    for (const auto& l : kLanguages) {
        // Stops before the empty code is compared, so Unknown is reached only by the final return.
        if (l.language == SystemLanguage::Unknown) break;
        if (code == l.code) return l.language;
        for (const char* a : l.aliases)
            if (a && code == a) return l.language;
    }
    return SystemLanguage::Unknown;
}

// The first recognised subtag wins: "hans-hk" is simplified because the script comes before the
// region. Subtags it does not know are passed over.
SystemLanguage ChineseVariant(std::string_view rest) {
    // rest: the subtags after "zh", lowercase, separated by '_' or '-'.
    size_t start = 0;
    // The end itself is a valid start, so empty text is read as one empty subtag. After the last
    // subtag, start becomes size + 1 and the loop ends.
    while (start <= rest.size()) {
        size_t end = rest.find_first_of("_-", start);
        if (end == std::string_view::npos) end = rest.size();
        const std::string_view tag = rest.substr(start, end - start);
        if (tag == "hans" || tag == "cn" || tag == "sg") return SystemLanguage::ChineseSimplified;
        if (tag == "hant" || tag == "tw" || tag == "hk" || tag == "mo") return SystemLanguage::ChineseTraditional;
        start = end + 1;
    }
    return SystemLanguage::Chinese;
}

}  // namespace

const char* SystemLanguageName(SystemLanguage language) { return Info(language).name; }
// Not fully reversible: ChineseSimplified gives "zh", which parses back as plain Chinese.
const char* SystemLanguageCode(SystemLanguage language) { return Info(language).code; }

SystemLanguage ParseSystemLanguage(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (text.empty()) return SystemLanguage::Unknown;

    const std::string lower = Lower(text);
    // Names come before locale parsing, which would reject them for length: "russian" has seven
    // letters and a subtag at most three.
    for (const auto& l : kLanguages)
        if (l.language != SystemLanguage::Unknown && lower == Lower(l.name)) return l.language;

    // A locale: language[_territory][.codeset][@modifier], or a BCP 47 tag with '-'.
    std::string_view locale = lower;
    // Codeset and modifier go first, so "c.utf-8" is recognised as the C locale below and
    // "ru_ru.utf-8" becomes "ru_ru".
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale == "c" || locale == "posix") return SystemLanguage::English;
    const size_t sep = locale.find_first_of("_-");
    // With no separator, sep is npos and the whole text is the language.
    const std::string language(locale.substr(0, sep));
    if (language.size() < 2 || language.size() > 3) return SystemLanguage::Unknown;
    for (char c : language)
        if (c < 'a' || c > 'z') return SystemLanguage::Unknown;
    // The npos case is handled apart because npos + 1 would wrap to 0 and pass "zh" itself as the
    // rest.
    if (language == "zh") return ChineseVariant(sep == std::string_view::npos ? std::string_view{} : locale.substr(sep + 1));
    // Outside Chinese the region plays no part: "pt_br" and "pt_pt" both give Portuguese.
    return FromSubtag(language);
}

}  // namespace engine
