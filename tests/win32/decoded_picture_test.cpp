// A picture's section as the saver takes it from the decoding host: the
// sizes the host names are checked against the section itself, and only the
// bytes asked for are mapped.

#include "plugins/decoded_picture.h"
#include "plugins/host_protocol.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// A section of `size` bytes whose byte i is i * 7 mod 251.
KernelHandle Section(std::uint64_t size)
{
    KernelHandle section(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                            static_cast<DWORD>(size >> 32), static_cast<DWORD>(size), nullptr));
    if (!section)
        return section;
    const MappedView view(MapViewOfFile(section.Get(), FILE_MAP_WRITE, 0, 0, static_cast<std::size_t>(size)));
    unsigned char* const bytes = static_cast<unsigned char*>(view.Get());
    for (std::uint64_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 % 251);
    return section;
}

unsigned char ByteAt(std::uint64_t at)
{
    return static_cast<unsigned char>(at * 7 % 251);
}

TEST(DecodedPicture, MapsTheInfoBlockAndAnyPartOfThePixels)
{
    constexpr std::uint64_t kBits = 300000;
    DecodedPicture picture;
    ASSERT_EQ(picture.Adopt(Section(kPictureInfoArea + kBits), 1064, kBits), 1);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture.InfoSize(), 1064u);
    EXPECT_EQ(picture.BitsSize(), kBits);
    EXPECT_EQ(static_cast<const unsigned char*>(picture.Info())[1063], ByteAt(1063));
    for (const std::uint64_t offset : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{65535}, std::uint64_t{65536},
                                       std::uint64_t{131073}, kBits - 10}) {
        SCOPED_TRACE(offset);
        const MappedBits bits = picture.MapBits(offset, 10);
        ASSERT_TRUE(bits);
        EXPECT_EQ(bits.Size(), 10u);
        const unsigned char* const data = static_cast<const unsigned char*>(bits.Data());
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(data[i], ByteAt(kPictureInfoArea + offset + i)) << i;
    }
    EXPECT_FALSE(picture.MapBits(kBits - 9, 10));
    EXPECT_FALSE(picture.MapBits(kBits, 1));
    EXPECT_FALSE(picture.MapBits(~std::uint64_t{0}, 2));

    // A move hands the picture on and leaves the source empty.
    DecodedPicture taken = std::move(picture);
    EXPECT_TRUE(taken);
    EXPECT_FALSE(picture);
    EXPECT_EQ(picture.Info(), nullptr);
    EXPECT_FALSE(picture.MapBits(0, 1));
    EXPECT_TRUE(taken.MapBits(0, 1));
}

TEST(DecodedPicture, RefusesSizesTheSectionDoesNotHold)
{
    struct Case {
        const char* what;
        std::uint64_t section;
        std::size_t info;
        std::uint64_t bits;
    } const cases[] = {
        {"pixels past the section", kPictureInfoArea + 1000, 40, 70000},
        {"no pixels", kPictureInfoArea + 1000, 40, 0},
        {"no info block", kPictureInfoArea + 1000, 0, 1000},
        {"info block past its area", kPictureInfoArea + 1000, kPictureInfoArea + 1, 1000},
        {"section smaller than the info area", 1000, 40, 1},
    };
    for (const Case& c : cases) {
        DecodedPicture picture;
        EXPECT_EQ(picture.Adopt(Section(c.section), c.info, c.bits), 0) << c.what;
        EXPECT_FALSE(picture) << c.what;
        EXPECT_FALSE(picture.MapBits(0, 1)) << c.what;
    }
    // A handle that is no section at all, as a host answering nonsense
    // might name.
    DecodedPicture picture;
    EXPECT_EQ(picture.Adopt(KernelHandle(CreateEventA(nullptr, FALSE, FALSE, nullptr)), 40, 100), 0);
    EXPECT_EQ(picture.Adopt(KernelHandle(), 40, 100), 0);
    EXPECT_FALSE(picture);
}

}  // namespace
