#include "crosspromo/PromoFiles.h"

#include <algorithm>

#include "engine/app/Application.h"

namespace CrossPromoSystem::PromoFiles {

namespace {
// Bounds of each part of a file name; with the fixed suffixes a name stays well under
// the 255 bytes file systems allow.
constexpr size_t kIdLength = 96;
constexpr size_t kLanguageLength = 8;
constexpr size_t kNameLength = 96;
// Catalogues are four levels deep (languages, groups, entries, titles); a text nested
// much deeper is refused, so that nothing recursive ever walks an attacker's nesting.
constexpr int kMaxDepth = 16;

std::string WithoutLeadingDots(std::string s) {
    size_t i = 0;
    while (i < s.size() && s[i] == '.') ++i;
    return s.substr(i);
}

bool IsSafeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}
}  // namespace

std::string DataPath() { return engine::Application::persistentDataPath(); }

std::string SafePart(std::string_view raw, size_t maxLength) {
    std::string out;
    for (char c : raw) {
        if (out.size() >= maxLength) break;
        if (IsSafeChar(c)) out.push_back(c);
    }
    return out;
}

std::string CatalogueFileName(std::string_view id) {
    return WithoutLeadingDots(SafePart(id, kIdLength) + "adinfo.json");
}

std::string VideoFileName(const AdData& data) {
    return WithoutLeadingDots(SafePart(data.Id, kIdLength) + SafePart(data.LanguageCode, kLanguageLength) +
                              SafePart(data.Name, kNameLength) + CrossTypeName(data.Type) + ".mp4");
}

std::string PathIn(const std::string& dir, const std::string& name) {
    if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos) return {};
    return dir + "/" + name;
}

std::string DecodeUtf8(std::string_view in) {
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        const auto b = static_cast<unsigned char>(in[i]);
        size_t len = 0;
        uint32_t cp = 0;
        if (b < 0x80) {
            out.push_back(char(b));
            ++i;
            continue;
        }
        if (b >= 0xC2 && b <= 0xDF) len = 2, cp = b & 0x1F;
        else if (b >= 0xE0 && b <= 0xEF) len = 3, cp = b & 0x0F;
        else if (b >= 0xF0 && b <= 0xF4) len = 4, cp = b & 0x07;
        bool valid = len != 0 && i + len <= in.size();
        for (size_t k = 1; valid && k < len; ++k) {
            const auto c = static_cast<unsigned char>(in[i + k]);
            if ((c & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if (valid && ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
                      (cp >= 0xD800 && cp <= 0xDFFF)))
            valid = false;
        if (valid) {
            out.append(in.substr(i, len));
            i += len;
        } else {
            out.append(kReplacement);
            ++i;
        }
    }
    return out;
}

// Deepest nesting of arrays and objects outside strings; stops counting past the limit.
int NestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size() && deepest <= kMaxDepth; ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

Json Parse(std::string_view text) {
    // Too deep for a catalogue: refused before the parser builds (and later walks) it.
    if (NestingDepth(text) > kMaxDepth) return Json(Json::value_t::discarded);
    return Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
}

std::string Text(const Json& value) {
    if (value.is_string()) return value.get_ref<const std::string&>();
    if (value.is_number()) return value.dump();
    return {};
}

std::string Member(const Json& object, const char* name) {
    if (!object.is_object()) return {};
    auto it = object.find(name);
    return it == object.end() ? std::string() : Text(*it);
}

}  // namespace CrossPromoSystem::PromoFiles
