#ifndef MOSSFERN_TESTS_SPI_SUPPORT_PICTURE_FIXTURES_H
#define MOSSFERN_TESTS_SPI_SUPPORT_PICTURE_FIXTURES_H

// What the tests of the bundled image plug-in share: the fixture pictures of
// tests/fixtures (made by make-fixtures.sh) and reading pixels back out of a
// DIB. Every fixture is the same 32 x 16 picture of four quadrants.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

struct Rgba {
    int red, green, blue, alpha;
};

// Top left, top right, bottom left, bottom right.
const Rgba kColourQuadrants[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
const Rgba kGreyQuadrants[4] = {{0, 0, 0, 255}, {85, 85, 85, 255}, {170, 170, 170, 255}, {255, 255, 255, 255}};
const int kQuadrantOpacity[4] = {255, 128, 0, 255};
const int kFixtureWidth = 32;
const int kFixtureHeight = 16;

struct PictureFixture {
    const char* name;
    const Rgba* quadrants;
    int alpha;  // 1: the quadrants have the opacities kQuadrantOpacity (binary for GIF)
    int tolerance;  // per channel; lossy JPEG and WebP are only close
};

// One fixture per format and per variant the decoder must handle.
// clang-format off
const PictureFixture kPictureFixtures[] = {
    {"jpeg_baseline.jpg", kColourQuadrants, 0, 24},
    {"jpeg_progressive.jpg", kColourQuadrants, 0, 24},
    {"jpeg_grey.jpg", kGreyQuadrants, 0, 8},
    {"png_palette.png", kColourQuadrants, 0, 0},
    {"png_grey.png", kGreyQuadrants, 0, 0},
    {"png_16bit.png", kColourQuadrants, 0, 0},
    {"png_grey_alpha.png", kGreyQuadrants, 1, 0},
    {"png_rgba.png", kColourQuadrants, 1, 0},
    {"gif_two_frames.gif", kColourQuadrants, 0, 0},
    {"gif_transparent.gif", kColourQuadrants, 1, 0},
    {"bmp_24bit.bmp", kColourQuadrants, 0, 0},
    {"tga_rle.tga", kColourQuadrants, 0, 0},
    {"psd_composite.psd", kColourQuadrants, 0, 0},
    {"pnm_colour.ppm", kColourQuadrants, 0, 0},
    {"pnm_grey.pgm", kGreyQuadrants, 0, 0},
    {"pnm_16bit.ppm", kColourQuadrants, 0, 0},
    {"tiff_lzw.tif", kColourQuadrants, 0, 0},
    {"tiff_rgba_tiles.tif", kColourQuadrants, 1, 0},
    {"webp_lossy.webp", kColourQuadrants, 0, 24},
    {"webp_lossless_alpha.webp", kColourQuadrants, 1, 0},
};
// clang-format on

// The path of a fixture as this build's file functions take it.
inline std::string FixturePath(const std::string& name)
{
    return std::string(MOSSFERN_FIXTURES) + "/" + name;
}

inline std::vector<unsigned char> ReadFixture(const std::string& name)
{
    std::vector<unsigned char> bytes;
    std::FILE* file = std::fopen(FixturePath(name).c_str(), "rb");
    if (file == nullptr) {
        ADD_FAILURE() << "no fixture " << name;
        return bytes;
    }
    unsigned char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    return bytes;
}

inline int DibInt(const unsigned char* info, int at)
{
    return static_cast<int>(info[at] | info[at + 1] << 8 | info[at + 2] << 16 |
                            static_cast<unsigned>(info[at + 3]) << 24);
}

// The pixel (x, y), y counted from the top, of a bottom-up 24- or 32-bit DIB.
inline Rgba DibPixel(const unsigned char* info, const unsigned char* bits, int x, int y)
{
    const int width = DibInt(info, 4);
    const int height = DibInt(info, 8);
    const int bytes = (info[14] | info[15] << 8) / 8;
    const int stride = (width * bytes + 3) / 4 * 4;
    const unsigned char* p = bits + (height - 1 - y) * stride + x * bytes;
    return {p[2], p[1], p[0], bytes == 4 ? p[3] : 255};
}

// Checks the middle of each quadrant of a DIB showing a fixture picture.
inline void ExpectQuadrants(const unsigned char* info, const unsigned char* bits, const PictureFixture& fixture)
{
    const int width = DibInt(info, 4);
    const int height = DibInt(info, 8);
    const int centres[4][2] = {{width / 4, height / 4},
                               {width * 3 / 4, height / 4},
                               {width / 4, height * 3 / 4},
                               {width * 3 / 4, height * 3 / 4}};
    for (int q = 0; q < 4; ++q) {
        const Rgba got = DibPixel(info, bits, centres[q][0], centres[q][1]);
        const Rgba want = fixture.quadrants[q];
        int opacity = 255;
        if (fixture.alpha)
            opacity = std::string(fixture.name).find(".gif") != std::string::npos ? (kQuadrantOpacity[q] ? 255 : 0)
                                                                                  : kQuadrantOpacity[q];
        EXPECT_EQ(got.alpha, opacity) << fixture.name << " quadrant " << q;
        if (opacity == 0)
            continue;  // the colour of an invisible pixel is the encoder's business
        EXPECT_NEAR(got.red, want.red, fixture.tolerance) << fixture.name << " quadrant " << q;
        EXPECT_NEAR(got.green, want.green, fixture.tolerance) << fixture.name << " quadrant " << q;
        EXPECT_NEAR(got.blue, want.blue, fixture.tolerance) << fixture.name << " quadrant " << q;
    }
}

#endif
