/*
 * Turns strings into GL textures with SDL_ttf and keeps both the textures and plain-line sizes,
 * keyed by text and style, while they stay in use. Get and Measure look in their maps first and on
 * a miss have Face set up one of two shared fonts. Each hit or new entry is stamped with the frame
 * counter, which EndFrame advances before dropping stale entries. Open has to load the regular
 * font first, as Face otherwise has nothing to fall back on.
 */
#include "engine/render/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

namespace engine::render {

size_t TextCache::KeyHash::operator()(const TextKey& k) const {
    size_t h = std::hash<std::string>()(k.text);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(size_t(k.pixelSize));
    // The flags share one word without overlapping: bold is bit 0, italic bit 1, alignment starts
    // at bit 2, so bold italic contributes 3 plus four times the alignment.
    mix(size_t(k.bold) | size_t(k.italic) << 1 | size_t(k.align) << 2);
    mix(size_t(k.wrapWidth));
    return h;
}

TextCache::TextCache() = default;

// Fonts must be closed before TTF_Quit, which runs only if Open started the library here. Clearing
// the entries releases their textures, so the GL context must still be current.
TextCache::~TextCache() {
    _entries.clear();
    if (_bold) TTF_CloseFont(_bold);
    if (_regular) TTF_CloseFont(_regular);
    if (_ownsTtf) TTF_Quit();
}

bool TextCache::Open(const std::string& path, std::string* error, const std::string& boldPath) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!std::filesystem::exists(path)) return fail("font not found: " + path);
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) return fail(std::string("cannot start SDL_ttf: ") + TTF_GetError());
        _ownsTtf = true;
    }
    _regular = TTF_OpenFont(path.c_str(), 16);
    if (!_regular) return fail("cannot open font " + path + ": " + TTF_GetError());
    // A missing or unreadable bold file is no failure: _bold stays null and Face has SDL_ttf
    // embolden the regular font instead.
    if (!boldPath.empty() && std::filesystem::exists(boldPath)) _bold = TTF_OpenFont(boldPath.c_str(), 16);
    return true;
}

TTF_Font* TextCache::Face(const TextKey& key) {
    TTF_Font* font = key.bold && _bold ? _bold : _regular;
    if (!font) return nullptr;
    // Size, style and alignment live on the shared font, so they are set again for each key. A
    // size of 0 becomes 1, and 900 becomes 512.
    TTF_SetFontSize(font, std::clamp(key.pixelSize, 1, 512));
    int style = TTF_STYLE_NORMAL;
    if (key.bold && !_bold) style |= TTF_STYLE_BOLD;
    if (key.italic) style |= TTF_STYLE_ITALIC;
    if (TTF_GetFontStyle(font) != style) TTF_SetFontStyle(font, style);
    int align = key.align == TextAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                : key.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                : TTF_WRAPPED_ALIGN_LEFT;
    TTF_SetFontWrappedAlign(font, align);
    return font;
}

void TextCache::Measure(const TextKey& key, int& width, int& height) {
    width = height = 0;
    if (key.text.empty()) return;
    // A wrapped or multi-line text is measured by rendering it; a plain line is cheaper.
    if (key.wrapWidth > 0 || key.text.find('\n') != std::string::npos) {
        TextTexture t = Get(key);
        width = t.width;
        height = t.height;
        return;
    }
    // Sizing a face flushes its glyph cache: a text measured every frame (best fit)
    // is measured once while it is in use.
    auto it = _sizes.find(key);
    if (it == _sizes.end()) {
        TTF_Font* font = Face(key);
        if (!font) return;
        Size s;
        TTF_SizeUTF8(font, key.text.c_str(), &s.width, &s.height);
        it = _sizes.emplace(key, s).first;
    }
    // Stamps new sizes as well as found ones, or a fresh one could be evicted at the next
    // EndFrame.
    it->second.lastUsed = _frame;
    width = it->second.width;
    height = it->second.height;
}

TextTexture TextCache::Get(const TextKey& key) {
    if (key.text.empty()) return {};
    auto it = _entries.find(key);
    if (it != _entries.end()) {
        it->second.lastUsed = _frame;
        return it->second.info;
    }
    TTF_Font* font = Face(key);
    if (!font) return {};
    SDL_Color white{255, 255, 255, 255};
    // White lets the UI shader's vertex colour tint the text. Width 0 breaks only at newlines; a
    // negative width would become a huge unsigned one.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, key.text.c_str(), white, Uint32(std::max(key.wrapWidth, 0)));
    if (!rendered) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return {};
    // Rows go to the texture top row first; quads map v = 1 to their top edge, so
    // the rows are flipped on the way.
    std::vector<uint8_t> pixels(size_t(rgba->w) * size_t(rgba->h) * 4);
    SDL_LockSurface(rgba);
    // Rows are copied singly because the surface's pitch may include padding, while the target is
    // tightly packed. With 20 rows, row 0 lands in row 19.
    for (int y = 0; y < rgba->h; ++y)
        std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(rgba->w) * 4,
                    pixels.begin() + std::ptrdiff_t(size_t(rgba->h - 1 - y) * size_t(rgba->w) * 4));
    SDL_UnlockSurface(rgba);
    Entry e;
    e.texture = gl::MakeTexture(rgba->w, rgba->h, pixels.data());
    e.info = {e.texture.get(), rgba->w, rgba->h};
    e.lastUsed = _frame;
    SDL_FreeSurface(rgba);
    // Copied out before the entry is moved into the map. The entry keeps the texture, so the
    // returned handle is good only until eviction.
    TextTexture info = e.info;
    _entries.emplace(key, std::move(e));
    return info;
}

// With maxIdleFrames 2, an entry last used in frame 10 survives the calls that reach 11 and 12 and
// goes at 13, when 3 > 2.
void TextCache::EndFrame(int maxIdleFrames) {
    ++_frame;
    auto evict = [this, maxIdleFrames](auto& map) {
        for (auto it = map.begin(); it != map.end();) {
            if (_frame - it->second.lastUsed > uint64_t(maxIdleFrames))
                it = map.erase(it);
            else
                ++it;
        }
    };
    evict(_entries);
    evict(_sizes);
}

}  // namespace engine::render
