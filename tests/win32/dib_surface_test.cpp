/*
 * Checks a 24-bit GDI drawing surface from two sides: its own fields and raw bytes, and what GDI
 * reports through the memory context. The tests make a DibSurface, draw with Clear or
 * CopyFromImage32 and read back with GetPixel or through bits plus row_offsets, so the two views
 * have to agree. Later tests cover sizes that are cut or refused, and the release of the handles
 * by Destroy.
 */
#include "imaging/dib_surface.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(DibSurface, StrideRowTableAndBlackMemory)
{
    struct Case {
        int width, stride;
    };
    // A row takes three bytes a pixel, rounded up to a multiple of four: 1366 * 3 = 4098 becomes
    // 4100, while 1024 * 3 = 3072 needs no padding.
    const Case cases[] = {{1366, 4100}, {1024, 3072}, {1, 4}, {2, 8}, {3, 12}, {5, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        DibSurface surface(c.width, 7, 24);
        ASSERT_NE(surface.bits, nullptr);
        EXPECT_EQ(surface.width, c.width);
        EXPECT_EQ(surface.height, 7);
        EXPECT_EQ(surface.stride, c.stride);
        ASSERT_NE(surface.row_offsets, nullptr);
        for (int r = 0; r < 7; ++r) {
            EXPECT_EQ(surface.row_offsets[r], r * c.stride);
        }
        for (int i = 0; i < c.stride * 7; ++i) {
            ASSERT_EQ(surface.bits[i], 0) << i;
        }
    }
}

TEST(DibSurface, IsATopDown24BitSectionSelectedIntoItsContext)
{
    DibSurface surface(300, 200, 24);
    ASSERT_NE(surface.bitmap.Get(), nullptr);
    ASSERT_NE(surface.memory_dc.Get(), nullptr);
    EXPECT_EQ(GetCurrentObject(surface.memory_dc.Get(), OBJ_BITMAP), surface.bitmap.Get());
    DIBSECTION section = {};
    // GetObject fills a whole DIBSECTION only for a bitmap made as a DIB section; for another
    // bitmap it returns the smaller BITMAP size, which stops the test here.
    ASSERT_EQ(GetObjectA(surface.bitmap.Get(), sizeof section, &section), static_cast<int>(sizeof section));
    EXPECT_EQ(section.dsBm.bmBits, surface.bits);
    EXPECT_EQ(section.dsBm.bmBitsPixel, 24);
    EXPECT_EQ(section.dsBm.bmWidth, 300);
    EXPECT_EQ(section.dsBm.bmHeight, 200);
    EXPECT_EQ(section.dsBm.bmWidthBytes, surface.stride);
}

TEST(DibSurface, ThePictureShowsUprightThroughTheDeviceContext)
{
    // Image row 0 is the bottom line; GDI counts y from the top.
    DibSurface surface(2, 2, 24);
    const std::uint32_t pixels[] = {0xFF112233u, 0xFF445566u, 0x00778899u, 0xFFAABBCCu};
    surface.Clear(0, 0, 0, 2, 2);
    surface.CopyFromImage32(2, 2, pixels);
    EXPECT_EQ(GetPixel(surface.memory_dc.Get(), 0, 1), RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(GetPixel(surface.memory_dc.Get(), 1, 1), RGB(0x44, 0x55, 0x66));
    EXPECT_EQ(GetPixel(surface.memory_dc.Get(), 0, 0), RGB(0x77, 0x88, 0x99));  // alpha 0 plays no part
    EXPECT_EQ(GetPixel(surface.memory_dc.Get(), 1, 0), RGB(0xAA, 0xBB, 0xCC));
    // Bytes lie as blue, green, red, so 0xFF112233 is stored as 33 22 11. Two pixels take 6 bytes
    // of an 8-byte stride, so this row starts at offset 8.
    const std::uint8_t bottom_row[] = {0x33, 0x22, 0x11, 0x66, 0x55, 0x44};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(surface.bits[surface.row_offsets[1] + i], bottom_row[i]) << i;
    }
}

TEST(DibSurface, ClearToBlackReachesEveryPixelOfThePaddedLastRow)
{
    DibSurface surface(1366, 3, 24);
    surface.Clear(0x40, 0x50, 0x60, 1366, 3);
    EXPECT_EQ(GetPixel(surface.memory_dc.Get(), 1365, 2), RGB(0x60, 0x50, 0x40));
    surface.Clear(0, 0, 0, surface.width, surface.height);
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; i < 1366 * 3; ++i) {
            ASSERT_EQ(surface.bits[surface.row_offsets[r] + i], 0) << r << "," << i;
        }
    }
}

TEST(DibSurface, CallsBeyondTheSurfaceWriteNothingOutsideIt)
{
    DibSurface surface(4, 2, 24);
    surface.Clear(0xFF, 0xFF, 0xFF, 100, 100);  // cut to 4 x 2
    EXPECT_EQ(GetPixel(surface.memory_dc.Get(), 3, 1), RGB(0xFF, 0xFF, 0xFF));
    // Zero pixels would show as black if copied, so white at (0, 0) tells that the picture was
    // refused, not cut to size as Clear does.
    const std::uint32_t pixels[5 * 3] = {};
    surface.CopyFromImage32(5, 3, pixels);  // larger than the surface: nothing
    EXPECT_EQ(GetPixel(surface.memory_dc.Get(), 0, 0), RGB(0xFF, 0xFF, 0xFF));
}

TEST(DibSurface, SurfacesThatCannotBeMadeHoldNothing)
{
    struct Case {
        const char* name;
        int width, height, bit_count;
    };
    // clang-format off
    const Case cases[] = {
        {"8 bits per pixel", 64, 64, 8},
        {"32 bits per pixel", 64, 64, 32},
        {"no width", 0, 64, 24},
        {"negative height", 64, -64, 24},
        {"too large", 30000, 30000, 24},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case asks for 30000 * 3 * 30000 = 2,700,000,000 bytes, past the largest signed
        // 32-bit value of 2,147,483,647.
        DibSurface surface(c.width, c.height, c.bit_count);
        EXPECT_EQ(surface.bitmap.Get(), nullptr);
        EXPECT_EQ(surface.memory_dc.Get(), nullptr);
        EXPECT_EQ(surface.bits, nullptr);
        EXPECT_EQ(surface.row_offsets, nullptr);
        EXPECT_EQ(surface.width, 0);
        EXPECT_EQ(surface.height, 0);
        const std::uint32_t pixel = 0;
        // With no memory behind the surface both calls must return without drawing; getting past
        // them is the check.
        surface.Clear(0, 0, 0, c.width, c.height);
        surface.CopyFromImage32(1, 1, &pixel);
    }
}

TEST(DibSurface, DestroyDeletesTheContextAndTheBitmap)
{
    DibSurface surface(16, 16, 24);
    // Destroy empties the members, so the raw handles are kept here to ask GDI about them
    // afterwards.
    HBITMAP const bitmap = surface.bitmap.Get();
    HDC const memory_dc = surface.memory_dc.Get();
    ASSERT_EQ(GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP));
    ASSERT_EQ(GetObjectType(memory_dc), static_cast<DWORD>(OBJ_MEMDC));
    surface.Destroy();
    EXPECT_EQ(GetObjectType(memory_dc), 0u);
    // GDI does not free a bitmap that is still selected into a context, so Destroy has to delete
    // the context or select the bitmap out first.
    EXPECT_EQ(GetObjectType(bitmap), 0u);
    EXPECT_EQ(surface.bitmap.Get(), nullptr);
    EXPECT_EQ(surface.memory_dc.Get(), nullptr);
    EXPECT_EQ(surface.row_offsets, nullptr);
    surface.Destroy();  // and the destructor after it: nothing is deleted twice
}

}  // namespace
