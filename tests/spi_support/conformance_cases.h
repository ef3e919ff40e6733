#ifndef MOSSFERN_TESTS_SPI_SUPPORT_CONFORMANCE_CASES_H
#define MOSSFERN_TESTS_SPI_SUPPORT_CONFORMANCE_CASES_H

// What the conformance tests of the bundled plug-in share: the cases that
// tests/spi_support/make_conformance.py made at build time (see its manifest
// format there), the references an independent decoder read from each file,
// and the comparison of a decoded DIB with its reference.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

struct ConformanceCase {
    std::string kind;  // picture, colour or broken
    std::string name;
    int width = 0;
    int height = 0;
    int bits = 0;
    int tolerance = 0;
    int hidden = 0;  // 1: the colour under alpha 0 counts too
    std::string twin;  // "-" for none
};

// The path of a conformance file as this build's file functions take it.
inline std::string ConformancePath(const std::string& name)
{
    std::string path = std::string(MOSSFERN_CONFORMANCE) + "/" + name;
#ifdef _WIN32
    std::replace(path.begin(), path.end(), '/', '\\');
#endif
    return path;
}

inline std::vector<unsigned char> ReadConformanceFile(const std::string& name)
{
    std::ifstream file(ConformancePath(name), std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline std::vector<ConformanceCase> ReadConformanceCases()
{
    std::vector<ConformanceCase> cases;
    std::ifstream manifest(ConformancePath("manifest.txt"));
    std::string line;
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        ConformanceCase c;
        fields >> c.kind >> c.name;
        if (c.kind == "picture")
            fields >> c.width >> c.height >> c.bits >> c.tolerance >> c.hidden >> c.twin;
        else if (c.kind == "colour")
            fields >> c.width >> c.height >> c.bits >> c.tolerance;
        if (!c.kind.empty())
            cases.push_back(c);
    }
    return cases;
}

// Compares the pixel block of a bottom-up 24- or 32-bit DIB of the case's
// size with the case's reference (red, green, blue, alpha, rows top-down):
// each colour within the tolerance (under alpha 0 only when the case says
// so), alpha exactly. Reports the first few pixels beyond.
inline void ExpectMatchesReference(const ConformanceCase& c, int bits, const std::vector<unsigned char>& pixels)
{
    const std::vector<unsigned char> reference = ReadConformanceFile(c.name + ".ref");
    ASSERT_EQ(reference.size(), static_cast<std::size_t>(c.width) * c.height * 4);
    const int bytes = bits / 8;
    const std::size_t stride = (static_cast<std::size_t>(c.width) * bytes + 3) / 4 * 4;
    ASSERT_GE(pixels.size(), stride * c.height);
    int worst = 0;
    int mismatches = 0;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const unsigned char* want = &reference[(static_cast<std::size_t>(y) * c.width + x) * 4];
            const unsigned char* got = &pixels[(c.height - 1 - y) * stride + x * bytes];
            const int got_rgba[4] = {got[2], got[1], got[0], bytes == 4 ? got[3] : 255};
            int difference = got_rgba[3] != want[3] ? c.tolerance + 1 : 0;
            if (want[3] != 0 || c.hidden) {
                for (int channel = 0; channel < 3; ++channel)
                    difference = std::max(difference, std::abs(got_rgba[channel] - want[channel]));
            }
            worst = std::max(worst, difference);
            if (difference > c.tolerance && ++mismatches <= 3)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << got_rgba[0] << "," << got_rgba[1] << ","
                              << got_rgba[2] << "," << got_rgba[3] << ", the reference " << int(want[0]) << ","
                              << int(want[1]) << "," << int(want[2]) << "," << int(want[3]);
        }
    }
    EXPECT_LE(worst, c.tolerance) << mismatches << " pixels beyond the tolerance";
}

// How far a bottom-up 24- or 32-bit DIB of the case's size lies from a
// reference (red, green, blue, alpha, rows top-down) in its colours: the
// mean and the largest difference of one channel, over every pixel.
struct ColourDistance {
    double mean = 0;
    int worst = 0;
};

inline ColourDistance DistanceFrom(const ConformanceCase& c, const std::vector<unsigned char>& reference, int bits,
                                   const std::vector<unsigned char>& pixels)
{
    ColourDistance distance;
    const int bytes = bits / 8;
    const std::size_t stride = (static_cast<std::size_t>(c.width) * bytes + 3) / 4 * 4;
    if (reference.size() != static_cast<std::size_t>(c.width) * c.height * 4 || pixels.size() < stride * c.height) {
        distance.mean = distance.worst = 256;
        return distance;
    }
    long long sum = 0;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const unsigned char* want = &reference[(static_cast<std::size_t>(y) * c.width + x) * 4];
            const unsigned char* got = &pixels[(c.height - 1 - y) * stride + x * bytes];
            const int got_rgb[3] = {got[2], got[1], got[0]};
            for (int channel = 0; channel < 3; ++channel) {
                const int difference = std::abs(got_rgb[channel] - want[channel]);
                sum += difference;
                distance.worst = std::max(distance.worst, difference);
            }
        }
    }
    distance.mean = static_cast<double>(sum) / (3.0 * c.width * c.height);
    return distance;
}

// The distance between two references of the case, as above.
inline double MeanReferenceDistance(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    if (a.size() != b.size() || a.empty())
        return 0;
    long long sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (i % 4 != 3)
            sum += std::abs(a[i] - b[i]);
    }
    return static_cast<double>(sum) / (a.size() / 4 * 3);
}

// A colour case: the decode through the profile is within 2 levels of
// lcms2's tificc on average and 6 at most, and the case matters: tificc's
// reading lies clearly away from the stored numbers.
inline void ExpectMatchesColourReference(const ConformanceCase& c, int bits, const std::vector<unsigned char>& pixels)
{
    const std::vector<unsigned char> reference = ReadConformanceFile(c.name + ".ref");
    const ColourDistance distance = DistanceFrom(c, reference, bits, pixels);
    EXPECT_LE(distance.mean, 2.0);
    EXPECT_LE(distance.worst, 6);
    EXPECT_GE(MeanReferenceDistance(reference, ReadConformanceFile(c.name + ".blind")), 3.0)
        << "the profile hardly changes the picture";
}

// A colour case decoded with colour profiles off: the stored numbers, as the
// independent decoder read them.
inline void ExpectMatchesBlindReference(const ConformanceCase& c, int bits, const std::vector<unsigned char>& pixels)
{
    const ColourDistance distance = DistanceFrom(c, ReadConformanceFile(c.name + ".blind"), bits, pixels);
    EXPECT_LE(distance.worst, c.tolerance);
}

// Leaves the heap's free blocks and the stack below the caller's frame full
// of a pattern, so that a decode reading memory it never wrote shows it.
inline void DirtyHeapAndStack(unsigned char pattern)
{
    std::vector<void*> blocks;
    for (std::size_t size = 16; size <= (1u << 20); size = size * 3 / 2 + 8) {
        void* block = std::malloc(size);
        if (block != nullptr) {
            std::memset(block, pattern, size);
            blocks.push_back(block);
        }
    }
    for (void* block : blocks)
        std::free(block);
    volatile unsigned char stack[64 * 1024];
    for (std::size_t i = 0; i < sizeof stack; ++i)
        stack[i] = pattern;
}

// Decodes a damaged file twice, the heap and stack dirtied differently
// before each run, and expects a result code (or success) and the same
// result and pixels both times, with not a word from the libraries on the
// standard error. `decode` gives a record with `result` (a Susie code) and
// `pixels`. Returns the first run's record.
template <typename Decode>
auto ExpectTheSameEveryRun(const std::vector<unsigned char>& bytes, Decode decode) -> decltype(decode(bytes))
{
    DirtyHeapAndStack(0x00);
    testing::internal::CaptureStderr();
    const auto first = decode(bytes);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    DirtyHeapAndStack(0xA5);
    const auto second = decode(bytes);
    EXPECT_TRUE(first.result == 0 || first.result == 2 || first.result == 3 || first.result == 4) << first.result;
    EXPECT_EQ(second.result, first.result);
    EXPECT_TRUE(second.pixels == first.pixels) << "the picture changes from run to run";
    return first;
}

#endif
