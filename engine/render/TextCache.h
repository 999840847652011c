#pragma once
// Text drawn with SDL2_ttf: each distinct (text, size, style, wrap width, alignment)
// becomes one white texture that quads tint. Entries unused for a while are freed.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/Gl.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::render {

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kDefaultBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

enum class TextAlign : uint8_t { Left, Center, Right };

struct TextKey {
    std::string text;
    int pixelSize = 16;
    bool bold = false;
    bool italic = false;
    int wrapWidth = 0;  // pixels; 0 = one line per '\n'
    TextAlign align = TextAlign::Left;
    bool operator==(const TextKey&) const = default;
};

struct TextTexture {
    uint32_t texture = 0;  // 0 for empty text
    int width = 0;
    int height = 0;
};

class TextCache {
public:
    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Opens the regular face at `path` (and the bold face beside it when present).
    // False, with `error` naming the file, when it cannot.
    [[nodiscard]] bool Open(const std::string& path, std::string* error, const std::string& boldPath = "");

    // The texture of that text, made on first use.
    TextTexture Get(const TextKey& key);
    // The size the text would take, in pixels, without making a texture.
    void Measure(const TextKey& key, int& width, int& height);

    // Frees textures and sizes unused for `maxIdleFrames` frames; call once per frame.
    void EndFrame(int maxIdleFrames = 120);
    size_t size() const { return _entries.size(); }

private:
    struct KeyHash {
        size_t operator()(const TextKey& k) const;
    };
    struct Entry {
        gl::Texture texture;
        TextTexture info;
        uint64_t lastUsed = 0;
    };
    struct Size {
        int width = 0;
        int height = 0;
        uint64_t lastUsed = 0;
    };
    TTF_Font* Face(const TextKey& key);

    TTF_Font* _regular = nullptr;
    TTF_Font* _bold = nullptr;
    bool _ownsTtf = false;
    uint64_t _frame = 0;
    std::unordered_map<TextKey, Entry, KeyHash> _entries;
    std::unordered_map<TextKey, Size, KeyHash> _sizes;  // measured single lines
};

}  // namespace engine::render
