/*
 * Checks that pictures cut into pool tiles come back unchanged, whether they arrive as a 32-bit
 * image or as a DIB. Most tests follow one path: give a TiledImage its pool, allocate it for the
 * picture's size, store the pixels, draw onto a canvas filled with one flat colour, then compare
 * the canvas with the source. The flat colour shows where nothing was drawn, so clipping is tested
 * by what stays as well as by what changes. The DIB test skips drawing and reads the tiles
 * directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/dib_source.h"
#include "imaging/image32.h"
#include "imaging/tile_pool.h"
#include "imaging/tiled_image.h"
#include "tests/support/dib_info.h"
#include "tests/support/failing_allocation.h"

namespace {

using Pixels = std::vector<std::uint32_t>;

constexpr std::uint32_t kCanvasColour = 0xFF000000u;

// Because 0x9E37 is odd, the low 24 bits of i * 0x9E37 differ for all i below 2^24, far more than
// the 1920 x 1080 = 2073600 pixels of the largest picture here. So no two pixels of a picture are
// equal, and a shifted or swapped tile shows. Those bits are zero only at i = 0, whose value is 0,
// so no pixel equals kCanvasColour either. Keep the factor odd.
void FillPattern(Image32& image)
{
    for (int i = 0; i < image.width * image.height; ++i) {
        image.pixels[i] = 0x01000000u * (i % 253) + static_cast<std::uint32_t>(i) * 0x9E37u;
    }
}

Pixels PixelsOf(const Image32& image)
{
    return Pixels(image.pixels, image.pixels + image.width * image.height);
}

// A picture converted into tiles, as the slideshow keeps one.
struct StoredPicture {
    // Declared before the image that holds its address, so it is destroyed after it. A copy of
    // this struct would still point at the pool of the first one.
    TilePool pool{128, 10};
    TiledImage tiled;
    Image32 source;

    StoredPicture(int width, int height) : source(width, height)
    {
        FillPattern(source);
        tiled.pool = &pool;
        // EXPECT, because the fatal ASSERT forms return from the function and cannot be used in a
        // constructor. A failure is recorded, but StoreImage still runs.
        EXPECT_EQ(tiled.Allocate(width, height), 1);
        tiled.StoreImage(source, 0, 0);
    }
};

TEST(TiledImageTransfer, RoundTripGivesThePicturePixelForPixel)
{
    // Covers pictures smaller than a tile, exact multiples of 128 (256 x 384 is 2 x 3 tiles), and
    // remainders: 129 x 257 leaves strips one pixel wide and high, and 1920 x 1080 divides evenly
    // only across.
    const int sizes[][2] = {{1, 1},     {128, 128}, {256, 384},   {300, 200},
                            {129, 257}, {100, 100}, {1920, 1080}, {1366, 768}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        StoredPicture picture(size[0], size[1]);
        Image32 canvas(size[0], size[1]);
        canvas.FillRect(kCanvasColour, 0, 0, size[0], size[1]);
        picture.tiled.DrawTo(canvas, 0, 0, size[0], size[1], 0, 0);
        EXPECT_TRUE(PixelsOf(canvas) == PixelsOf(picture.source));
    }
}

TEST(TiledImageTransfer, StoreRecordsEachTilesUsedSize)
{
    StoredPicture picture(300, 200);
    // 300 = 128 + 128 + 44 and 200 = 128 + 72. Tiles are listed row by row, so tile 5 is column 2
    // of row 1 and uses 44 x 72.
    const int used_widths[] = {128, 128, 44};
    const int used_heights[] = {128, 72};
    for (int i = 0; i < 6; ++i) {
        const Tile* const tile = picture.tiled.tiles[i];
        EXPECT_EQ(tile->used_width, used_widths[i % 3]) << i;
        EXPECT_EQ(tile->used_height, used_heights[i / 3]) << i;
        // The tile's first pixel is the source pixel at its corner.
        EXPECT_EQ(tile->pixels[0], picture.source.pixels[(i / 3) * 128 * 300 + (i % 3) * 128]) << i;
    }
}

TEST(TiledImageTransfer, DrawAtMinus50And10CutsOnlyWhatLeavesTheCanvas)
{
    StoredPicture picture(300, 200);
    Image32 canvas(1024, 768);
    canvas.FillRect(kCanvasColour, 0, 0, 1024, 768);
    picture.tiled.DrawTo(canvas, -50, 10, 300, 200, 0, 0);
    for (int y = 0; y < 768; ++y) {
        for (int x = 0; x < 1024; ++x) {
            // Canvas columns 0 to 249 show picture columns 50 to 299, and rows 10 to 209 show the
            // whole height. px is at least 50 here, so it needs no lower check.
            const int px = x + 50;
            const int py = y - 10;
            const bool inside = px < 300 && py >= 0 && py < 200;
            const std::uint32_t expected = inside ? picture.source.pixels[py * 300 + px] : kCanvasColour;
            ASSERT_EQ(canvas.pixels[y * 1024 + x], expected) << x << "," << y;
        }
    }
}

TEST(TiledImageTransfer, DrawWithinKeepsThePictureInsideItsArea)
{
    // A 300 x 200 picture on a canvas of two monitors, the area of the
    // second one being columns 200 .. 449 and rows 40 .. 189: placed across
    // its edges, over its middle, wholly inside and wholly outside it.
    StoredPicture picture(300, 200);
    const CanvasArea area{200, 40, 250, 150};
    // At 120, 10 the picture crosses the left, top and bottom edges of the area; at 175, 15 it
    // covers the area completely. At 450, 40 it starts in the first column past the area, so an
    // overrun of one column would show.
    const int places[][2] = {{120, 10}, {175, 15}, {210, 50}, {300, -100}, {-300, 0}, {450, 40}};
    for (const auto& place : places) {
        SCOPED_TRACE(testing::Message() << place[0] << ", " << place[1]);
        Image32 canvas(600, 300);
        canvas.FillRect(kCanvasColour, 0, 0, 600, 300);
        picture.tiled.DrawWithin(canvas, place[0], place[1], area);
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 600; ++x) {
                const int px = x - place[0];
                const int py = y - place[1];
                const bool in_area = x >= 200 && x < 450 && y >= 40 && y < 190;
                const bool in_picture = px >= 0 && px < 300 && py >= 0 && py < 200;
                const std::uint32_t expected =
                    in_area && in_picture ? picture.source.pixels[py * 300 + px] : kCanvasColour;
                ASSERT_EQ(canvas.pixels[y * 600 + x], expected) << x << "," << y;
            }
        }
    }
}

TEST(TiledImageTransfer, DrawWhollyOutsideTheCanvasChangesNoPixel)
{
    StoredPicture picture(300, 200);
    // The first four places touch the canvas edge without overlapping it: at -300 the last picture
    // column is -1. Adding the width to 2000000000 still fits in a 32-bit int.
    const int places[][2] = {{1024, 0}, {-300, 0}, {0, 768}, {0, -200}, {-5000, -5000}, {2000000000, 5}};
    for (const auto& place : places) {
        SCOPED_TRACE(testing::Message() << place[0] << ", " << place[1]);
        Image32 canvas(1024, 768);
        canvas.FillRect(kCanvasColour, 0, 0, 1024, 768);
        picture.tiled.DrawTo(canvas, place[0], place[1], 300, 200, 0, 0);
        EXPECT_TRUE(PixelsOf(canvas) == Pixels(1024 * 768, kCanvasColour));
    }
}

TEST(TiledImageTransfer, AnEmptyImageDrawsNothing)
{
    TilePool pool(128, 1);
    TiledImage empty;
    Image32 canvas(64, 64);
    canvas.FillRect(kCanvasColour, 0, 0, 64, 64);
    // Drawn once before a pool is set, and again after a store without Allocate. Neither the draws
    // nor the store may alter the canvas.
    empty.DrawTo(canvas, 0, 0, 64, 64, 0, 0);
    empty.pool = &pool;
    empty.StoreImage(canvas, 0, 0);
    empty.DrawTo(canvas, 0, 0, 64, 64, 0, 0);
    EXPECT_TRUE(PixelsOf(canvas) == Pixels(64 * 64, kCanvasColour));
}

TEST(TiledImageTransfer, WithoutMemoryForTheJobListEveryTileStillMoves)
{
    // Built by hand instead of with StoredPicture, whose constructor would store the pixels before
    // the limit is in force.
    Image32 source(300, 200);
    FillPattern(source);
    TilePool pool(128, 10);
    TiledImage tiled;
    tiled.pool = &pool;
    ASSERT_EQ(tiled.Allocate(300, 200), 1);
    Image32 canvas(300, 200);
    canvas.FillRect(kCanvasColour, 0, 0, 300, 200);
    {
        // Everything the transfer needs is allocated before this block. The limit must end with
        // it, since PixelsOf allocates the vectors for the comparison.
        AllocationLimit limit(0);
        tiled.StoreImage(source, 0, 0);
        tiled.DrawTo(canvas, 0, 0, 300, 200, 0, 0);
    }
    EXPECT_TRUE(PixelsOf(canvas) == PixelsOf(source));
}

}  // namespace

namespace {

using Bytes = std::vector<std::uint8_t>;

// The picture's pixel (x, y) as the tiles hold it.
std::uint32_t TiledPixel(const TiledImage& image, int x, int y)
{
    // Rows inside a tile are tile->width apart, even where used_width is smaller. With tiles of
    // 128, pixel (130, 129) is column 2, row 1 of the tile at column 1, row 1. The point must lie
    // inside an allocated picture, as the result is used unchecked.
    const Tile* const tile = image.FindTile(x, y);
    const int size = image.pool->tile_size;
    return tile->pixels[(y - tile->row * size) * tile->width + (x - tile->column * size)];
}

struct DibStoreCase {
    const char* name;
    int width;
    int height;
    int bit_count;
    int tile_size;
};

// Each tile gets its part of the DIB, read here straight from the DIB's
// bytes: 24 bits as blue, green, red made opaque; 32 bits as they are; 1 bit
// through the two-entry table, the leftmost pixel in the high bit. Tiles of
// 3 pixels start rows inside a byte of the 1-bit DIB.
TEST(TiledImageStoreDib, EveryTileHoldsItsPartOfTheDibAndItsUsedSize)
{
    const DibStoreCase cases[] = {
        {"24 bits over 3 x 2 tiles of 128", 300, 200, 24, 128},
        {"32 bits, alpha kept", 130, 129, 32, 128},
        {"1 bit, tiles of 3", 301, 7, 1, 3},
    };
    // The top bytes are zero, so the expected 0xFF123456 and 0xFFABCDEF show that opacity is added
    // on the way.
    const std::vector<std::uint32_t> table = {0x00123456u, 0x00ABCDEFu};
    for (const DibStoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes info = MakeDibInfo(c.width, c.height, c.bit_count, table);
        // DIB rows are padded to four bytes: 301 pixels of 1 bit give (301 + 31) / 32 = 10 words,
        // or 40 bytes.
        const int stride = ((c.width * c.bit_count + 31) / 32) * 4;
        Bytes bits(static_cast<size_t>(stride) * c.height);
        // i * 37 alone would repeat every 256 bytes; i / 251 breaks that, so byte 0 is 0 and byte
        // 256 is 1.
        for (size_t i = 0; i < bits.size(); ++i)
            bits[i] = static_cast<std::uint8_t>(i * 37 + i / 251);
        DibSource source;
        ASSERT_EQ(ReadDibSource(source, info.data(), info.size(), bits.data(), bits.size()), DibReadable);
        TilePool pool(c.tile_size, 1);
        TiledImage tiled;
        tiled.pool = &pool;
        ASSERT_EQ(tiled.Allocate(c.width, c.height), 1);
        tiled.StoreDib(source);
        for (int y = 0; y < c.height; ++y) {
            const std::uint8_t* const row = &bits[static_cast<size_t>(y) * stride];
            for (int x = 0; x < c.width; ++x) {
                std::uint32_t expected = 0;
                // For 1 bit, x = 10 reads byte 1 shifted right by 5, its third bit from the left.
                if (c.bit_count == 24)
                    expected = 0xFF000000u | row[3 * x + 2] << 16 | row[3 * x + 1] << 8 | row[3 * x];
                else if (c.bit_count == 32)
                    std::memcpy(&expected, row + 4 * x, 4);
                else
                    expected = 0xFF000000u | table[(row[x / 8] >> (7 - x % 8)) & 1];
                ASSERT_EQ(TiledPixel(tiled, x, y), expected) << x << ", " << y;
            }
        }
        for (int i = 0; i < tiled.tile_count; ++i) {
            const Tile& tile = *tiled.tiles[i];
            EXPECT_EQ(tile.used_width, std::min(c.tile_size, c.width - tile.column * c.tile_size));
            EXPECT_EQ(tile.used_height, std::min(c.tile_size, c.height - tile.row * c.tile_size));
        }
        tiled.Free();
    }
}

}  // namespace
