/*
 * These tests check the blit jobs that carry pixels between an Image32 and the tiles of a
 * TiledImage. A Picture supplies the pool, the tile grid and a patterned source; MakeStoreJob
 * describes the copy from the source into one tile, and MakeDrawJob the copy from one tile onto a
 * canvas. Making a job moves no pixels: the first tests read the job's fields alone, while the
 * last two pass the jobs to RunBlitJob and compare canvas pixels. Store jobs come before draw jobs
 * in each test that uses both.
 */
#include "imaging/tile_jobs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

void FillPattern(Image32& image)
{
    // The low 24 bits hold the index and the top byte the index modulo 251, so each pixel differs
    // from the others and a misplaced one shows. Pixel 300 gets 49 in the top byte, which makes
    // 0x3100012C. The largest picture here has 98304 pixels, so the index never reaches the top
    // byte.
    for (int i = 0; i < image.width * image.height; ++i) {
        image.pixels[i] = 0x01000000u * (i % 251) + static_cast<std::uint32_t>(i);
    }
}

// The image points at the pool inside the same object, so a Picture must stay where it was built.
// Members are destroyed in reverse order, which lets the pool outlive the image that uses it.
struct Picture {
    TilePool pool{128, 0};
    TiledImage tiled;
    Image32 source;

    Picture(int width, int height) : source(width, height)
    {
        // The pool has to be set before Allocate, which answers 0 without one. It starts with no
        // tiles, so Allocate must make it grow.
        tiled.pool = &pool;
        EXPECT_EQ(tiled.Allocate(width, height), 1);
        FillPattern(source);
    }
};

TEST(TileJobs, StoreJobsOfA300By200Picture)
{
    Picture picture(300, 200);
    // 300 is 128 + 128 + 44 and 200 is 128 + 72, so only the last column and the last row are
    // partly used.
    const int used_widths[] = {128, 128, 44};
    const int used_heights[] = {128, 72};
    for (int r = 0; r < 2; ++r) {
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(testing::Message() << "tile " << k << ", " << r);
            BlitJob job;
            ASSERT_EQ(MakeStoreJob(picture.tiled, picture.source, 0, 0, k, r, job), 1);
            const Tile* const tile = picture.tiled.tiles[r * 3 + k];
            EXPECT_EQ(tile->used_width, used_widths[k]);
            EXPECT_EQ(tile->used_height, used_heights[r]);
            EXPECT_EQ(job.dst_pixels, tile->pixels);
            EXPECT_EQ(job.src_pixels, picture.source.pixels);
            EXPECT_EQ(job.src_width, 300);
            EXPECT_EQ(job.src_height, 200);
            // The destination is the whole tile even at the edges; only the job's width and height
            // shrink to the used part.
            EXPECT_EQ(job.dst_width, 128);
            EXPECT_EQ(job.dst_height, 128);
            EXPECT_EQ(job.width, used_widths[k]);
            EXPECT_EQ(job.height, used_heights[r]);
            EXPECT_EQ(job.src_x, k * 128);
            EXPECT_EQ(job.src_y, r * 128);
            EXPECT_EQ(job.dst_x, 0);
            EXPECT_EQ(job.dst_y, 0);
            EXPECT_EQ(job.op, BlitOp::Copy);
            EXPECT_EQ(job.alpha, 128);
        }
    }
    BlitJob job;
    // The grid has columns 0 to 2 and rows 0 to 1, so column 3 and row 2 are each the first index
    // outside it and get no job.
    EXPECT_EQ(MakeStoreJob(picture.tiled, picture.source, 0, 0, 3, 0, job), 0);
    EXPECT_EQ(MakeStoreJob(picture.tiled, picture.source, 0, 0, 0, 2, job), 0);
}

TEST(TileJobs, AOneTilePictureUsesItsOwnSize)
{
    Picture picture(100, 100);
    BlitJob job;
    ASSERT_EQ(MakeStoreJob(picture.tiled, picture.source, 0, 0, 0, 0, job), 1);
    // The single tile is first and last at once, so both its sizes are cut below 128.
    EXPECT_EQ(picture.tiled.tiles[0]->used_width, 100);
    EXPECT_EQ(picture.tiled.tiles[0]->used_height, 100);
    EXPECT_EQ(job.width, 100);
    EXPECT_EQ(job.height, 100);
}

TEST(TileJobs, DrawSpanCutsTheWindowToThePicture)
{
    Picture picture(300, 200);
    struct Case {
        int width, height, src_x, src_y;
        std::int64_t columns, rows;
    };
    // The window is cut to what the picture has left after the source offset, then counted in
    // tiles of 128. From x = 200 there are 100 columns left, which count as one tile although they
    // cross the tile border at 256. An empty window, or one that starts beyond the picture, still
    // gives 1 by 1 and not 0.
    const Case cases[] = {
        {300, 200, 0, 0, 3, 2}, {1000, 1000, 0, 0, 3, 2}, {300, 200, 200, 0, 1, 2},
        {128, 129, 0, 0, 1, 2}, {0, 0, 0, 0, 1, 1},       {300, 200, 400, 300, 1, 1},
    };
    for (const Case& c : cases) {
        const TileSpan span = DrawSpan(picture.tiled, c.width, c.height, c.src_x, c.src_y);
        EXPECT_EQ(span.columns, c.columns);
        EXPECT_EQ(span.rows, c.rows);
    }
}

TEST(TileJobs, DrawJobsAtMinus50And10CutTheLeftColumnOnly)
{
    Picture picture(300, 200);
    // The store jobs are made but not run, since this test reads sizes and positions and no
    // pixels.
    for (int r = 0; r < 2; ++r) {
        for (int k = 0; k < 3; ++k) {
            BlitJob store;
            ASSERT_EQ(MakeStoreJob(picture.tiled, picture.source, 0, 0, k, r, store), 1);
        }
    }
    // The picture ends at x = 250 and y = 210 on this canvas, so the left edge is the only one
    // that can cut a tile.
    Image32 canvas(1024, 768);
    for (int j = 0; j < 2; ++j) {
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(testing::Message() << "tile " << k << ", " << j);
            BlitJob job;
            ASSERT_EQ(MakeDrawJob(picture.tiled, canvas, -50, 10, 0, 0, k, j, job), 1);
            const Tile* const tile = picture.tiled.tiles[j * 3 + k];
            EXPECT_EQ(job.src_pixels, tile->pixels);
            EXPECT_EQ(job.dst_pixels, canvas.pixels);
            EXPECT_EQ(job.dst_width, 1024);
            EXPECT_EQ(job.dst_height, 768);
            EXPECT_EQ(job.dst_x, -50 + k * 128);
            EXPECT_EQ(job.dst_y, 10 + j * 128);
            // MakeDrawJob leaves the position uncut, and ClipBlitRect changes the job in place.
            // For column 0 the 50 pixels left of the canvas move src_x to 50 and dst_x to 0 and
            // leave 128 - 50 = 78; column 1 starts at 78 and stays whole.
            ASSERT_EQ(ClipBlitRect(job), 1);
            EXPECT_EQ(job.src_x, k == 0 ? 50 : 0);
            EXPECT_EQ(job.dst_x, k == 0 ? 0 : -50 + k * 128);
            EXPECT_EQ(job.width, k == 0 ? 78 : tile->used_width);
            EXPECT_EQ(job.height, tile->used_height);
        }
    }
}

TEST(TileJobs, StoreAndDrawBackOnOneThreadGivesThePicture)
{
    // The sizes cover a single pixel, one exact tile, a second column one pixel wide, partly used
    // edges on both axes, and exact multiples of 128.
    const int sizes[][2] = {{1, 1}, {128, 128}, {129, 127}, {300, 200}, {256, 384}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        Picture picture(size[0], size[1]);
        for (int r = 0; r < picture.tiled.rows; ++r) {
            for (int k = 0; k < picture.tiled.columns; ++k) {
                BlitJob job;
                ASSERT_EQ(MakeStoreJob(picture.tiled, picture.source, 0, 0, k, r, job), 1);
                RunBlitJob(job);
            }
        }
        Image32 canvas(size[0], size[1]);
        // The pattern is zero only at index 0, so any other pixel that no draw job reaches stays 0
        // and fails the comparison.
        canvas.FillRect(0, 0, 0, size[0], size[1]);
        const TileSpan span = DrawSpan(picture.tiled, size[0], size[1], 0, 0);
        for (std::int64_t j = 0; j < span.rows; ++j) {
            for (std::int64_t k = 0; k < span.columns; ++k) {
                BlitJob job;
                ASSERT_EQ(MakeDrawJob(picture.tiled, canvas, 0, 0, 0, 0, k, j, job), 1);
                RunBlitJob(job);
            }
        }
        const std::vector<std::uint32_t> expected(picture.source.pixels, picture.source.pixels + size[0] * size[1]);
        EXPECT_EQ(std::vector<std::uint32_t>(canvas.pixels, canvas.pixels + size[0] * size[1]), expected);
    }
}

// A picture stored with alpha draws by it; one without copies, and Reset
// forgets the mark with the rest.
TEST(TileJobs, APictureWithAlphaIsBlendedOverTheCanvas)
{
    Picture picture(2, 1);
    picture.source.pixels[0] = 0x00FF0000u;  // transparent red
    picture.source.pixels[1] = 0x800000FFu;  // half-transparent blue
    BlitJob job;
    ASSERT_EQ(MakeStoreJob(picture.tiled, picture.source, 0, 0, 0, 0, job), 1);
    RunBlitJob(job);
    for (const int has_alpha : {0, 1}) {
        SCOPED_TRACE(has_alpha);
        // The mark is set after the store job has run, and both passes draw the same stored tile.
        // The operation is therefore chosen when the draw job is made, not when the pixels are
        // stored.
        picture.tiled.has_alpha = has_alpha;
        Image32 canvas(2, 1);
        canvas.FillRect(0xFF00C800u, 0, 0, 2, 1);  // green
        ASSERT_EQ(MakeDrawJob(picture.tiled, canvas, 0, 0, 0, 0, 0, 0, job), 1);
        EXPECT_EQ(job.op, has_alpha ? BlitOp::BlendAlpha : BlitOp::Copy);
        RunBlitJob(job);
        if (has_alpha) {
            // The green under the hole (lowered by the one level that the
            // blend's rounding toward minus infinity takes off a larger
            // destination byte), and blue and green mixed half and half:
            // 200 + floor(-200 x 129 / 256) = 99 of green, 255 x 129 / 256 =
            // 128 of blue; the canvas's alpha stays.
            EXPECT_EQ(canvas.pixels[0], 0xFF00C700u);
            EXPECT_EQ(canvas.pixels[1], 0xFF006380u);
        } else {
            // A copy replaces the alpha byte too, so the canvas loses its 0xFF.
            EXPECT_EQ(canvas.pixels[0], 0x00FF0000u);
            EXPECT_EQ(canvas.pixels[1], 0x800000FFu);
        }
    }
    // The mark is still 1 from the last pass, so the 0 below can only come from these calls.
    picture.tiled.Free();
    picture.tiled.Reset();
    EXPECT_EQ(picture.tiled.has_alpha, 0);
}

}  // namespace
