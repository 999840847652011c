#pragma once
// Pictures the renderer draws. Textures are plain objects shared by whoever shows
// them (std::shared_ptr); a Ref<Texture> to one reads as none once the last owner lets
// it go. The renderer keys its GPU copies by InstanceId() and uploads again whenever
// version() has changed.
//
// Pixels are RGBA, 8 bits per channel, rows from the bottom of the picture to its top
// (pixel (0, 0) is the bottom-left corner), which is the order OpenGL uploads them in.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture : public Object {
public:
    int width() const { return _width; }
    int height() const { return _height; }
    const std::string& name() const { return _name; }
    void SetName(std::string n) { _name = std::move(n); }
    FilterMode filterMode() const { return _filter; }
    void SetFilterMode(FilterMode m) { _filter = m; }
    TextureWrapMode wrapMode() const { return _wrap; }
    void SetWrapMode(TextureWrapMode m) { _wrap = m; }

    // Rises on every change of the size or of the CPU-side pixels.
    uint32_t version() const { return _version; }
    // The CPU-side pixels (width × height × 4 bytes), or empty when the texture has none.
    const std::vector<uint8_t>& pixels() const { return _pixels; }
    bool hasPixels() const { return !_pixels.empty(); }

    // A copy of the pixel at (x, y), clamped to the picture; white when there are none.
    Color GetPixel(int x, int y) const;
    // Replaces every pixel with `rgba` (width × height × 4 bytes, bottom row first),
    // resizing the texture to that size first.
    void WritePixels(const uint8_t* rgba, int width, int height);

protected:
    Texture(int width, int height);
    void ResizeStorage(int width, int height, bool allocatePixels);
    void Touch() { ++_version; }

    int _width = 0;
    int _height = 0;
    std::string _name;
    FilterMode _filter = FilterMode::Bilinear;
    TextureWrapMode _wrap = TextureWrapMode::Clamp;
    uint32_t _version = 1;
    std::vector<uint8_t> _pixels;
};

// An image held on the CPU and uploaded by the renderer: pictures made in code and
// frames of a video.
class Texture2D : public Texture {
public:
    // A texture of that size filled with `fill` (sizes below 1 are raised to 1).
    Texture2D(int width, int height, Color fill = Color::clear());

    void SetPixel(int x, int y, const Color& c);  // outside the picture: ignored
    void SetPixels(const Color& fill);
    // Changes the size; the pixels become `fill`.
    void Reinitialize(int width, int height, Color fill = Color::clear());
    // Marks pixel changes made with SetPixel/SetPixels for upload (WritePixels and
    // Reinitialize mark themselves).
    void Apply() { Touch(); }
};

enum class RenderTextureFormat { ARGB32, Depth };

// A target that cameras draw into. The renderer owns its GPU storage. When a video
// player writes into it, it also carries those frames as CPU-side pixels, and the
// renderer uploads them whenever version() rises.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depthBits = 24, RenderTextureFormat format = RenderTextureFormat::ARGB32);

    int depth() const { return _depth; }
    RenderTextureFormat format() const { return _format; }
    // Whether the renderer should keep GPU storage for it (a render texture is usable
    // from construction on; Release frees the CPU pixels and asks the renderer to free
    // its storage until the next Create).
    bool IsCreated() const { return _created; }
    bool Create();
    void Release();

private:
    int _depth;
    RenderTextureFormat _format;
    bool _created = true;
};

}  // namespace engine
