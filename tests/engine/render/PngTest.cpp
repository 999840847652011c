/*
 * Checks PNG encoding by reading the result back with libpng, so an error shared by a writer and
 * its own reader cannot hide. Pattern supplies pixels, Decode returns them as RGBA, and the
 * remaining tests cover refused input, file writing and row flipping.
 */
#include "engine/render/Png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>

#include "tests/support/EngineFixture.h"

namespace engine::render {
namespace {

// Decodes with libpng, an independent reader.
Image Decode(const std::vector<uint8_t>& bytes) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    Image out;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return out;
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it. libpng then converts to RGBA and gives images without
    // alpha a value of 255.
    img.format = PNG_FORMAT_RGBA;
    out.width = int(img.width);
    out.height = int(img.height);
    out.pixels.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, out.pixels.data(), 0, nullptr)) return {};
    return out;
}

// A step in x adds 37, in y 11 and in channel 90, modulo 256, so swapped rows, columns or channels
// show up as wrong values.
Image Pattern(int w, int h, int channels) {
    Image img{w, h, channels, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) img.pixels.push_back(uint8_t((x * 37 + y * 11 + c * 90) & 0xff));
    return img;
}

TEST(Png, RoundTripsThroughAnIndependentDecoder) {
    for (int channels : {3, 4}) {
        Image img = Pattern(13, 7, channels);
        Image back = Decode(EncodePng(img));
        ASSERT_EQ(back.width, 13);
        ASSERT_EQ(back.height, 7);
        for (int i = 0; i < 13 * 7; ++i)
            for (int c = 0; c < 4; ++c) {
                uint8_t want = c < channels ? img.pixels[size_t(i * channels + c)] : 255;
                ASSERT_EQ(back.pixels[size_t(i * 4 + c)], want) << "pixel " << i << " channel " << c;
            }
    }
}

TEST(Png, RefusesImagesWithoutPixelsOrWithTheWrongSize) {
    EXPECT_TRUE(EncodePng(Image{}).empty());
    Image shortRow = Pattern(4, 4, 3);
    // One byte less than width * height * channels must be refused, or the encoder would read past
    // the end.
    shortRow.pixels.pop_back();
    EXPECT_TRUE(EncodePng(shortRow).empty());
    Image twoChannels = Pattern(4, 4, 2);
    EXPECT_TRUE(EncodePng(twoChannels).empty());
}

TEST(Png, WritesTheWholeFileOrReportsWhy) {
    std::string dir = engine::testing::FreshTempDir("png");
    std::string path = dir + "/shots/a.png";
    ASSERT_TRUE(WritePng(path, Pattern(8, 8, 4)));
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Decode(bytes).width, 8);
    // No temporary file may remain beside the finished one; the failing write below must leave
    // none either.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // A folder in the way of the file: nothing is written and the reason is given.
    std::filesystem::create_directories(dir + "/taken.png");
    std::string why;
    EXPECT_FALSE(WritePng(dir + "/taken.png", Pattern(2, 2, 3), &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(std::filesystem::exists(dir + "/taken.png.tmp"));
}

TEST(Png, FlipRowsReversesRowOrder) {
    Image img{1, 3, 3, {1, 1, 1, 2, 2, 2, 3, 3, 3}};
    FlipRows(img);
    EXPECT_EQ(img.pixels, (std::vector<uint8_t>{3, 3, 3, 2, 2, 2, 1, 1, 1}));
}

}  // namespace
}  // namespace engine::render
