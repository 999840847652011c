/*
 * Keeps the CPU-side pixels of textures as one tightly packed RGBA byte array, with a version
 * number that tells when they must be uploaded again. Sizes given to the constructor or to
 * ResizeStorage are raised to at least 1, so the clamping and indexing below have a valid last
 * column and row. A Texture2D fills its storage on construction, whereas a RenderTexture holds no
 * pixels until WritePixels supplies them.
 */
#include "engine/media/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
uint8_t ToByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Texture::Texture(int width, int height) : _width(std::max(width, 1)), _height(std::max(height, 1)) {}

void Texture::ResizeStorage(int width, int height, bool allocatePixels) {
    _width = std::max(width, 1);
    _height = std::max(height, 1);
    if (allocatePixels) _pixels.assign(size_t(_width) * size_t(_height) * 4, 0);
    Touch();
}

Color Texture::GetPixel(int x, int y) const {
    if (_pixels.empty()) return Color::white();
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    // Rows have no padding: in a picture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const uint8_t* p = &_pixels[(size_t(y) * size_t(_width) + size_t(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::WritePixels(const uint8_t* rgba, int width, int height) {
    if (!rgba || width < 1 || height < 1) return;
    _width = width;
    _height = height;
    _pixels.resize(size_t(width) * size_t(height) * 4);
    std::memcpy(_pixels.data(), rgba, _pixels.size());
    Touch();
}

Texture2D::Texture2D(int width, int height, Color fill) : Texture(width, height) { Reinitialize(width, height, fill); }

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint8_t* p = &_pixels[(size_t(y) * size_t(_width) + size_t(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Texture2D::SetPixels(const Color& fill) {
    const uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < _pixels.size(); i += 4) std::memcpy(&_pixels[i], px, 4);
}

void Texture2D::Reinitialize(int width, int height, Color fill) {
    ResizeStorage(width, height, true);
    SetPixels(fill);
}

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : Texture(width, height), _depth(depthBits), _format(format) {}

bool RenderTexture::Create() {
    if (!_created) {
        _created = true;
        Touch();
    }
    return true;
}

void RenderTexture::Release() {
    if (!_created) return;
    _created = false;
    _pixels.clear();
    // clear() alone keeps the capacity; this asks for the memory itself to be given back.
    _pixels.shrink_to_fit();
    Touch();
}

}  // namespace engine
