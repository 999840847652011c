/*
 * Turns an 8-bit RGB or RGBA image into PNG bytes and writes them to disk. EncodePng filters the
 * rows, compresses them with zlib and wraps the result in chunks; an empty vector is its only sign
 * of failure, and WritePng turns that into an error message. PNG stores the top row first, so an
 * image held bottom row first has to go through FlipRows before encoding.
 */
#include "engine/render/Png.h"

#include <zlib.h>

#include <cstring>
#include <filesystem>

#include "engine/app/AtomicFile.h"

namespace engine::render {

namespace {

// Appends the most significant byte first, as PNG requires, whatever the machine's byte order: 300
// becomes 0, 0, 1, 44.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// A chunk: length, type, data, then the CRC of type and data.
void Chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    Put32(out, uint32_t(size));
    // Marks the position after the length field, which the checksum must not cover.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + start, uInt(out.size() - start));
    Put32(out, uint32_t(crc));
}

}  // namespace

std::vector<uint8_t> EncodePng(const Image& image) {
    if (image.width <= 0 || image.height <= 0 || (image.channels != 3 && image.channels != 4)) return {};
    size_t stride = size_t(image.width) * size_t(image.channels);
    // Rows must be tightly packed. The exact size check also keeps the row reads below within the
    // buffer.
    if (image.pixels.size() != stride * size_t(image.height)) return {};

    // Every row starts with its filter byte; "Sub" (1) suits screenshots, whose
    // neighbouring pixels are mostly alike, and costs one subtraction per byte.
    std::vector<uint8_t> raw;
    raw.reserve((stride + 1) * size_t(image.height));
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = image.pixels.data() + size_t(y) * stride;
        raw.push_back(1);
        for (size_t x = 0; x < stride; ++x) {
            // Takes the same channel of the pixel to the left, or 0 for the first pixel.
            // Differences wrap modulo 256: RGB 10, 20, 30 followed by 12, 19, 30 stores 2, 255, 0
            // for the second pixel, and a decoder adds them back the same way.
            uint8_t left = x >= size_t(image.channels) ? row[x - size_t(image.channels)] : 0;
            raw.push_back(uint8_t(row[x] - left));
        }
    }
    // compressBound gives the worst-case size, so the buffer cannot be too small. compress2 then
    // overwrites packedSize with the size really used, and the resize cuts off the rest.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK) return {};
    packed.resize(packedSize);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    uint8_t header[13];
    std::vector<uint8_t> tmp;
    Put32(tmp, uint32_t(image.width));
    Put32(tmp, uint32_t(image.height));
    std::memcpy(header, tmp.data(), 8);
    header[8] = 8;                                // bits per channel
    header[9] = image.channels == 4 ? 6 : 2;      // colour type: RGBA or RGB
    header[10] = header[11] = header[12] = 0;     // deflate, adaptive filters, no interlace
    Chunk(out, "IHDR", header, sizeof header);
    Chunk(out, "IDAT", packed.data(), packed.size());
    Chunk(out, "IEND", nullptr, 0);
    return out;
}

bool WritePng(const std::string& path, const Image& image, std::string* error) {
    std::vector<uint8_t> bytes = EncodePng(image);
    // Covers every failure of EncodePng, including one in compression. Returning here leaves a
    // file already at `path` untouched.
    if (bytes.empty()) {
        if (error) *error = "no image to write";
        return false;
    }
    std::filesystem::path target(path);
    std::error_code ec;
    // An error code is passed so that a failure does not throw; it is not examined, and the result
    // reported is that of the write.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    return WriteFileAtomically(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, error);
}

// Swaps rows in place from the outside in. With three rows, 0 and 2 change places and 1 stays;
// with fewer than two rows nothing happens. The pixel buffer must hold width × channels × height
// bytes, which is not checked here.
void FlipRows(Image& image) {
    size_t stride = size_t(image.width) * size_t(image.channels);
    for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(image.pixels.begin() + std::ptrdiff_t(size_t(top) * stride),
                         image.pixels.begin() + std::ptrdiff_t(size_t(top + 1) * stride),
                         image.pixels.begin() + std::ptrdiff_t(size_t(bottom) * stride));
}

}  // namespace engine::render
