#pragma once
// A small PNG writer (8-bit RGBA or RGB, zlib-compressed) for screenshots.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::render {

struct Image {
    int width = 0;
    int height = 0;
    int channels = 4;            // 3 (RGB) or 4 (RGBA)
    std::vector<uint8_t> pixels;  // rows top to bottom, tightly packed
};

// The PNG file bytes of `image`; empty for an image with no pixels or a bad layout.
std::vector<uint8_t> EncodePng(const Image& image);

// Writes the PNG whole or not at all (WriteFileAtomically), making its folder.
// Answers false, with `error` set, when it cannot.
[[nodiscard]] bool WritePng(const std::string& path, const Image& image, std::string* error = nullptr);

// Reverses the row order (OpenGL reads the framebuffer bottom row first).
void FlipRows(Image& image);

}  // namespace engine::render
