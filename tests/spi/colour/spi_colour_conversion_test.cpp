// The shared colour step with real profiles: the sRGB profiles of several
// makers need no transform, wide-gamut ones get one, each built once per
// profile, and malformed profiles neither crash nor hang it. Debian's
// colord-data and icc-profiles-free ship the profiles.

#include "spi/colour/chromaticity_profile.h"
#include "spi/colour/cicp_profile.h"
#include "spi/colour/colour_conversion.h"
#include "spi/colour/picture_colour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::string kColord = "/usr/share/color/icc/colord/";

std::vector<unsigned char> ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool Holding(const std::vector<unsigned char>& bytes, ColourProfile* profile)
{
    return profile->Assign(bytes.data(), bytes.size());
}

bool Converts(const std::vector<unsigned char>& bytes, PixelLayout from, PixelLayout to)
{
    ColourProfile profile;
    if (!Holding(bytes, &profile))
        return false;
    ColourConversion conversion;
    conversion.Prepare(profile, from, to);
    return conversion.Active();
}

TEST(ColourConversion, SrgbProfilesOfEveryMakerNeedNoTransform)
{
    for (const std::string& path : {kColord + "sRGB.icc", std::string("/usr/share/color/icc/sRGB.icc")}) {
        const std::vector<unsigned char> bytes = ReadFile(path);
        ASSERT_GT(bytes.size(), 128u) << path;
        EXPECT_FALSE(Converts(bytes, PixelLayout::Rgb, PixelLayout::Rgb)) << path;
        EXPECT_FALSE(Converts(bytes, PixelLayout::Bgr, PixelLayout::Bgr)) << path;
    }
    // lcms2's own sRGB, made from the primaries and curve: other bytes again.
    ColourProfile made;
    ASSERT_TRUE(MakeChromaticityProfile(nullptr, 0, false, &made));
    ColourConversion conversion;
    conversion.Prepare(made, PixelLayout::Rgb, PixelLayout::Rgb);
    EXPECT_FALSE(conversion.Active());
}

TEST(ColourConversion, WideGamutAndSwappingProfilesAreApplied)
{
    for (const char* name : {"AdobeRGB1998.icc", "ProPhotoRGB.icc", "WideGamutRGB.icc", "SwappedRedAndGreen.icc"})
        EXPECT_TRUE(Converts(ReadFile(kColord + name), PixelLayout::Rgb, PixelLayout::Rgb)) << name;
    // The profile says the first channel is green: pure red in, green out.
    ColourProfile swapped;
    ASSERT_TRUE(Holding(ReadFile(kColord + "SwappedRedAndGreen.icc"), &swapped));
    ColourConversion conversion;
    conversion.Prepare(swapped, PixelLayout::Rgb, PixelLayout::Rgb);
    unsigned char pixel[3] = {255, 0, 0};
    conversion.Convert(pixel, pixel, 1);
    EXPECT_LT(pixel[0], 60);
    EXPECT_GT(pixel[1], 200);
}

TEST(ColourConversion, ATransformIsBuiltOncePerProfileAndLayouts)
{
    const std::vector<unsigned char> bytes = ReadFile(kColord + "BetaRGB.icc");
    ColourProfile first;
    ColourProfile second;  // the same bytes in a block of their own
    ASSERT_TRUE(Holding(bytes, &first));
    ASSERT_TRUE(Holding(bytes, &second));
    const int before = ColourDecisionsMade();
    ColourConversion conversion;
    conversion.Prepare(first, PixelLayout::Rgb, PixelLayout::Rgb);
    EXPECT_TRUE(conversion.Active());
    EXPECT_EQ(ColourDecisionsMade(), before + 1);
    conversion.Prepare(second, PixelLayout::Rgb, PixelLayout::Rgb);
    EXPECT_EQ(ColourDecisionsMade(), before + 1);
    conversion.Prepare(second, PixelLayout::Bgr, PixelLayout::Bgr);
    EXPECT_EQ(ColourDecisionsMade(), before + 2);
    // An sRGB profile's "nothing to do" is remembered too (one made here, so
    // that no other test has shown the cache its bytes).
    const Chromaticities near_srgb = {0.31271, 0.32901, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
    ColourProfile srgb;
    ASSERT_TRUE(MakeChromaticityProfile(&near_srgb, 0, false, &srgb));
    conversion.Prepare(srgb, PixelLayout::Rgb, PixelLayout::Rgb);
    conversion.Prepare(srgb, PixelLayout::Rgb, PixelLayout::Rgb);
    EXPECT_EQ(ColourDecisionsMade(), before + 3);
}

TEST(ColourConversion, ProfilesOfAnotherColourSpaceThanThePixelsAreLeftAlone)
{
    ColourProfile grey;
    ASSERT_TRUE(MakeChromaticityProfile(nullptr, 1 / 1.8, true, &grey));
    ColourConversion conversion;
    conversion.Prepare(grey, PixelLayout::Rgb, PixelLayout::Rgb);
    EXPECT_FALSE(conversion.Active());
    conversion.Prepare(grey, PixelLayout::Grey, PixelLayout::Rgb);
    EXPECT_TRUE(conversion.Active());
    const std::vector<unsigned char> adobe = ReadFile(kColord + "AdobeRGB1998.icc");
    EXPECT_FALSE(Converts(adobe, PixelLayout::Grey, PixelLayout::Rgb));
    EXPECT_FALSE(Converts(adobe, PixelLayout::Cmyk, PixelLayout::Bgr));
}

// Every cut of a real profile, and every other byte of its header and tags
// turned over, as a hostile file may carry it: no crash, no hang (the
// sanitizers and the test's time limit watch), and a profile cut before its
// tags is never used.
TEST(ColourConversion, MalformedProfilesNeitherCrashNorHang)
{
    const std::vector<unsigned char> good = ReadFile(kColord + "AdobeRGB1998.icc");
    ASSERT_GT(good.size(), 300u);
    unsigned char pixels[4 * 3] = {0, 0, 0, 255, 255, 255, 200, 10, 30, 12, 240, 99};
    for (std::size_t size = 1; size < good.size(); size += 7) {
        ColourProfile cut;
        ASSERT_TRUE(cut.Assign(good.data(), size));
        ColourConversion conversion;
        conversion.Prepare(cut, PixelLayout::Rgb, PixelLayout::Rgb);
        if (size < 132) {
            EXPECT_FALSE(conversion.Active()) << size;
        }
        conversion.Convert(pixels, pixels, 4);
    }
    for (std::size_t at = 0; at < 300; at += 2) {
        std::vector<unsigned char> flipped = good;
        flipped[at] ^= 0xFF;
        ColourProfile profile;
        ASSERT_TRUE(Holding(flipped, &profile));
        ColourConversion conversion;
        conversion.Prepare(profile, PixelLayout::Rgb, PixelLayout::Rgb);
        conversion.Convert(pixels, pixels, 4);
    }
}

// Large pictures go to worker threads in bands; what they make must be what
// the one-thread conversion makes, row for row, alpha untouched.
TEST(ApplyColourProfile, LargePicturesConvertOnWorkersAsOnOneThread)
{
    ColourProfile profile;
    ASSERT_TRUE(Holding(ReadFile(kColord + "ProPhotoRGB.icc"), &profile));
    const int width = 1531;
    const int height = 1003;
    StoredPicture picture = {AllocatePixels(width, height, 4), width, height, 4};
    ASSERT_NE(picture.pixels, nullptr);
    const std::size_t size = static_cast<std::size_t>(width) * height * 4;
    for (std::size_t i = 0; i < size; ++i)
        picture.pixels[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
    std::vector<unsigned char> expected(picture.pixels, picture.pixels + size);
    ColourConversion conversion;
    conversion.Prepare(profile, PixelLayout::Rgba, PixelLayout::Rgba);
    ASSERT_TRUE(conversion.Active());
    conversion.Convert(expected.data(), expected.data(), width * height);
    const std::vector<unsigned char> before(picture.pixels, picture.pixels + size);
    ApplyColourProfile(profile, &picture);
    ASSERT_EQ(picture.channels, 4);
    EXPECT_TRUE(std::memcmp(picture.pixels, expected.data(), size) == 0);
    for (std::size_t i = 3; i < size; i += 4 * 997)
        ASSERT_EQ(picture.pixels[i], before[i]);
    std::free(picture.pixels);
}

// Gamma 1.8 grey into sRGB: level v means the light (v / 255)^1.8, which
// sRGB's curve encodes back; the grey stays grey, now in three channels.
double SrgbEncoded(double light)
{
    return light <= 0.0031308 ? 12.92 * light : 1.055 * std::pow(light, 1 / 2.4) - 0.055;
}

// Every code of a grey picture through a grey profile of each gamma (as a
// PNG's gAMA alone makes it) lands on sRGB's curve, shadows included: under
// gAMA 1.0 the first codes once came out up to 10 levels dark.
TEST(ApplyColourProfile, GreyWithAGreyProfileBecomesSrgbGrey)
{
    for (const double file_gamma : {1 / 1.8, 1.0, 1 / 1.5, 1 / 2.6}) {
        ColourProfile grey;
        ASSERT_TRUE(MakeChromaticityProfile(nullptr, file_gamma, true, &grey));
        StoredPicture picture = {AllocatePixels(256, 1, 1), 256, 1, 1};
        ASSERT_NE(picture.pixels, nullptr);
        for (int v = 0; v < 256; ++v)
            picture.pixels[v] = static_cast<unsigned char>(v);
        ApplyColourProfile(grey, &picture);
        ASSERT_EQ(picture.channels, 3);
        for (int v = 0; v < 256; ++v) {
            const double encoded = SrgbEncoded(std::pow(v / 255.0, 1 / file_gamma));
            const unsigned char* rgb = picture.pixels + v * 3;
            EXPECT_NEAR(rgb[0], encoded * 255, 1.5) << v << " at gAMA " << file_gamma;
            EXPECT_EQ(rgb[0], rgb[1]);
            EXPECT_EQ(rgb[1], rgb[2]);
        }
        std::free(picture.pixels);
    }
}

// 16-bit grey (and alpha) samples, taken whole, into 8-bit sRGB: all 65536
// within a level and a half of the curve under a linear profile, where
// narrowing to 8 bits first would put every sample below 129 at 0; alpha
// narrowed by rounding.
TEST(ColourConversion, SixteenBitGreyLandsOnTheCurve)
{
    ColourProfile linear;
    ASSERT_TRUE(MakeChromaticityProfile(nullptr, 1.0, true, &linear));
    ColourConversion conversion;
    conversion.Prepare(linear, PixelLayout::Grey16, PixelLayout::Rgb);
    ASSERT_TRUE(conversion.Active());
    std::vector<std::uint16_t> samples(65536);
    for (int v = 0; v < 65536; ++v)
        samples[v] = static_cast<std::uint16_t>(v);
    std::vector<unsigned char> rgb(65536 * 3);
    conversion.Convert(reinterpret_cast<const unsigned char*>(samples.data()), rgb.data(), 65536);
    for (int v = 0; v < 65536; ++v) {
        for (int c = 0; c < 3; ++c)
            ASSERT_NEAR(rgb[v * 3 + c], SrgbEncoded(v / 65535.0) * 255, 1.5) << v << " channel " << c;
    }
    ColourConversion with_alpha;
    with_alpha.Prepare(linear, PixelLayout::GreyAlpha16, PixelLayout::Rgba);
    ASSERT_TRUE(with_alpha.Active());
    const std::uint16_t pairs[] = {100, 65535, 257, 32896, 65535, 0, 0, 128};
    unsigned char rgba[4 * 4];
    with_alpha.Convert(reinterpret_cast<const unsigned char*>(pairs), rgba, 4);
    const int grey[4] = {5, 13, 255, 0};
    const int alpha[4] = {255, 128, 0, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(rgba[i * 4], grey[i], 1) << i;
        EXPECT_EQ(rgba[i * 4 + 3], alpha[i]) << i;
    }
}

// A grey picture that its decoder spread over red, green, blue and alpha
// takes a grey profile in place, alpha untouched; a colour picture does not.
TEST(ApplyColourProfile, GreySpreadOverColourTakesAGreyProfileColourDoesNot)
{
    ColourProfile grey;
    ASSERT_TRUE(MakeChromaticityProfile(nullptr, 1 / 1.8, true, &grey));
    unsigned char neutral[4 * 3] = {128, 128, 128, 7, 0, 0, 0, 255, 255, 255, 255, 99};
    StoredPicture picture = {neutral, 3, 1, 4};
    ApplyColourProfile(grey, &picture);
    ASSERT_EQ(picture.pixels, neutral);
    ASSERT_EQ(picture.channels, 4);
    // 128 at gamma 1.8 is sRGB's 146 or 147 (see above).
    EXPECT_NEAR(neutral[0], 146.7, 1.5);
    EXPECT_EQ(neutral[0], neutral[1]);
    EXPECT_EQ(neutral[1], neutral[2]);
    EXPECT_EQ(neutral[3], 7);
    EXPECT_EQ(neutral[4], 0);
    EXPECT_EQ(neutral[8], 255);
    EXPECT_EQ(neutral[11], 99);
    unsigned char colour[3 * 2] = {128, 128, 128, 10, 200, 30};
    StoredPicture coloured = {colour, 2, 1, 3};
    ApplyColourProfile(grey, &coloured);
    const unsigned char unchanged[6] = {128, 128, 128, 10, 200, 30};
    EXPECT_TRUE(std::memcmp(colour, unchanged, sizeof unchanged) == 0);
}

TEST(MakeChromaticityProfile, TheGammaSrgbWritersStoreIsSrgbAndNonsenseIsNoProfile)
{
    ColourProfile profile;
    ASSERT_TRUE(MakeChromaticityProfile(nullptr, 0.45455, false, &profile));
    ColourConversion conversion;
    conversion.Prepare(profile, PixelLayout::Rgb, PixelLayout::Rgb);
    EXPECT_FALSE(conversion.Active());
    // A gamma of 1 / 2.0 is another curve.
    ASSERT_TRUE(MakeChromaticityProfile(nullptr, 0.5, false, &profile));
    conversion.Prepare(profile, PixelLayout::Rgb, PixelLayout::Rgb);
    EXPECT_TRUE(conversion.Active());
    const Chromaticities flat = {0.3127, 0.3290, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3};
    const Chromaticities outside = {0.3127, 0.3290, 1.7, 0.33, 0.30, 0.60, 0.15, -0.06};
    for (const double gamma : {-1.0, 1e-9, 1e9, double(NAN), double(INFINITY)})
        EXPECT_FALSE(MakeChromaticityProfile(nullptr, gamma, false, &profile)) << gamma;
    EXPECT_FALSE(MakeChromaticityProfile(&outside, 0.45455, false, &profile));
    // Primaries on one point make no colour space: lcms2 refuses the matrix.
    EXPECT_FALSE(MakeChromaticityProfile(&flat, 0.45455, false, &profile));
    EXPECT_TRUE(profile.Empty());
}

// sRGB's code points and the ones with no sound conversion leave the picture
// as stored, so it stays byte for byte what it was.
TEST(MakeCicpProfile, SrgbAndHighDynamicRangeCodePointsGiveNoProfile)
{
    const int kept[][2] = {{1, 13}, {2, 2},  {1, 2},  {2, 13}, {9, 16},  {12, 18},   {3, 1},
                           {10, 1}, {0, 13}, {12, 0}, {12, 9}, {12, 17}, {255, 255}, {-1, -1}};
    for (const auto& codes : kept) {
        ColourProfile profile;
        EXPECT_FALSE(MakeCicpProfile(codes[0], codes[1], &profile)) << codes[0] << "/" << codes[1];
        EXPECT_TRUE(profile.Empty());
    }
}

// Grey light through the profile, against each curve's own formula
// decoded and sRGB's encoded by hand: a grey of BT.709's primaries and D65
// stays grey, so only the curves count.
TEST(MakeCicpProfile, EachTransferDecodesByItsOwnCurve)
{
    const auto srgb = [](double light) { return 255 * (1.055 * std::pow(light, 1 / 2.4) - 0.055); };
    const double v = 128 / 255.0;
    const struct {
        int transfer;
        double light;
    } cases[] = {
        {8, v},
        {4, std::pow(v, 2.2)},
        {5, std::pow(v, 2.8)},
        {1, std::pow((v + 0.099) / 1.099, 1 / 0.45)},
        {6, std::pow((v + 0.099) / 1.099, 1 / 0.45)},
        {14, std::pow((v + 0.099) / 1.099, 1 / 0.45)},
        {7, std::pow((v + 0.1115) / 1.1115, 1 / 0.45)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transfer);
        ColourProfile profile;
        ASSERT_TRUE(MakeCicpProfile(1, c.transfer, &profile));
        ColourConversion conversion;
        conversion.Prepare(profile, PixelLayout::Rgb, PixelLayout::Rgb);
        ASSERT_TRUE(conversion.Active());
        unsigned char pixel[3] = {128, 128, 128};
        conversion.Convert(pixel, pixel, 1);
        for (const unsigned char channel : pixel)
            EXPECT_NEAR(channel, srgb(c.light), 1.0);
    }
    // The same code points give the same bytes, so the transform is built once.
    ColourProfile first;
    ColourProfile second;
    ASSERT_TRUE(MakeCicpProfile(12, 13, &first));
    ASSERT_TRUE(MakeCicpProfile(12, 13, &second));
    ASSERT_EQ(first.Size(), second.Size());
    EXPECT_EQ(std::memcmp(first.Data(), second.Data(), first.Size()), 0);
}

}  // namespace
