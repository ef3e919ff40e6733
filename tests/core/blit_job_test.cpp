/*
 * Tests how blit jobs are clipped and what each operation does to 32-bit pixels. The clipping
 * tests pass null pixel pointers, since only the geometry counts there, and compare the rectangle
 * left over with worked cases. The others fill small blocks, run a job and look at the
 * destination, including the pixels that must not change. Jobs are built by MakeJob, which copies
 * with alpha 128 unless told otherwise.
 */
#include "imaging/blit_job.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

using Pixels = std::vector<std::uint32_t>;

// The parameters pair each block with its size, whereas BlitJob takes both pointers first and the
// source size before the destination's. Nearly all are plain ints, so a swapped pair would still
// compile.
BlitJob MakeJob(std::uint32_t* dst, int dst_width, int dst_height, const std::uint32_t* src, int src_width,
                int src_height, int width, int height, int src_x, int src_y, int dst_x, int dst_y,
                BlitOp op = BlitOp::Copy, std::uint8_t alpha = 128)
{
    // clang-format off
    return BlitJob{dst, src, src_width, src_height, dst_width, dst_height, width, height,
                   src_x, src_y, dst_x, dst_y, op, alpha};
    // clang-format on
}

// The rectangle a clipped job is left with.
void ExpectRect(const BlitJob& job, int width, int height, int src_x, int src_y, int dst_x, int dst_y)
{
    EXPECT_EQ(job.width, width);
    EXPECT_EQ(job.height, height);
    EXPECT_EQ(job.src_x, src_x);
    EXPECT_EQ(job.src_y, src_y);
    EXPECT_EQ(job.dst_x, dst_x);
    EXPECT_EQ(job.dst_y, dst_y);
}

// The larger overhang decides the cut. In "both corners negative", x overhangs the source by 1 and
// the destination by 3, so 3 columns go: width 8 becomes 5, source x -1 becomes 2 and destination
// x -3 becomes 0.
TEST(ClipBlitRect, CutsToBothBlocksMovingTheCornersTogether)
{
    struct Case {
        // The names count rows upwards: a negative y is "below", and running past the last row is
        // past the "top".
        const char* name;
        int src_w, src_h, dst_w, dst_h, width, height, src_x, src_y, dst_x, dst_y;
        int left;  // 0: nothing left
        int width_left, height_left, src_x_left, src_y_left, dst_x_left, dst_y_left;
    };
    // clang-format off
    const Case cases[] = {
        {"inside both", 10, 10, 20, 20, 4, 5, 1, 2, 3, 4, 1, 4, 5, 1, 2, 3, 4},
        {"left of the destination", 10, 10, 20, 20, 6, 6, 0, 0, -3, 0, 1, 3, 6, 3, 0, 0, 0},
        {"below the source", 10, 10, 20, 20, 6, 6, 0, -2, 0, 0, 1, 6, 4, 0, 0, 0, 2},
        {"both corners negative", 10, 10, 20, 20, 8, 8, -1, -4, -3, -2, 1, 5, 4, 2, 0, 0, 2},
        {"past the source's right", 10, 10, 20, 20, 8, 3, 5, 0, 0, 0, 1, 5, 3, 5, 0, 0, 0},
        {"past the destination's top", 10, 10, 20, 20, 3, 8, 0, 0, 0, 15, 1, 3, 5, 0, 0, 0, 15},
        {"a tile at (-50, 10) of a 1024 x 768 canvas", 128, 128, 1024, 768, 128, 128, 0, 0, -50, 10,
         1, 78, 128, 50, 0, 0, 10},
        {"width 0", 10, 10, 20, 20, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"negative height", 10, 10, 20, 20, 5, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"wholly left of the destination", 10, 10, 20, 20, 5, 5, 0, 0, -5, 0, 0, 0, 0, 0, 0, 0, 0},
        {"wholly right of the destination", 10, 10, 20, 20, 5, 5, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0},
        {"wholly outside the source", 10, 10, 20, 20, 5, 5, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"corners at the ends of the 32-bit range", 10, 10, 20, 20, INT_MAX, INT_MAX, INT_MIN, 0, INT_MAX, 0, 0, 0, 0, 0, 0, 0, 0},
        {"huge rectangle from far outside", 10, 10, 20, 20, INT_MAX, INT_MAX, INT_MIN + 1, INT_MIN + 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlitJob job = MakeJob(nullptr, c.dst_w, c.dst_h, nullptr, c.src_w, c.src_h, c.width, c.height, c.src_x, c.src_y,
                              c.dst_x, c.dst_y);
        ASSERT_EQ(ClipBlitRect(job), c.left);
        if (c.left)
            ExpectRect(job, c.width_left, c.height_left, c.src_x_left, c.src_y_left, c.dst_x_left, c.dst_y_left);
    }
}

TEST(ClipBlitToArea, KeepsOnlyTheDestinationPixelsInsideTheArea)
{
    // A 128 x 128 tile job drawn at (dst_x, dst_y), cut to the area at
    // (100, 50) of 300 x 200: a monitor's part of a wider canvas.
    const CanvasArea area{100, 50, 300, 200};
    struct Case {
        const char* name;
        int dst_x, dst_y;
        int left;  // 0: nothing left
        int width_left, height_left, src_x_left, src_y_left, dst_x_left, dst_y_left;
    };
    // The area spans x 100 to 399 and y 50 to 249. A tile at x 40 loses 60 columns and starts at
    // 100, still in canvas coordinates; one at x -28 ends just before 100 and leaves nothing.
    const Case cases[] = {
        {"wholly inside", 150, 60, 1, 128, 128, 0, 0, 150, 60},
        {"across the left edge", 40, 60, 1, 68, 128, 60, 0, 100, 60},
        {"across the bottom edge", 150, 0, 1, 128, 78, 0, 50, 150, 50},
        {"across the right and top edges", 350, 200, 1, 50, 50, 0, 0, 350, 200},
        {"larger than the area on every side", 100, 50, 1, 128, 128, 0, 0, 100, 50},
        {"ending on the left edge", -28, 60, 0, 0, 0, 0, 0, 0, 0},
        {"starting on the right edge", 400, 60, 0, 0, 0, 0, 0, 0, 0},
        {"starting on the top edge", 150, 250, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlitJob job = MakeJob(nullptr, 1000, 1000, nullptr, 128, 128, 128, 128, 0, 0, c.dst_x, c.dst_y);
        ASSERT_EQ(ClipBlitToArea(job, area), c.left);
        if (c.left)
            ExpectRect(job, c.width_left, c.height_left, c.src_x_left, c.src_y_left, c.dst_x_left, c.dst_y_left);
    }
    // A job with a source offset keeps it, shifted by the cut.
    BlitJob job = MakeJob(nullptr, 1000, 1000, nullptr, 128, 128, 60, 60, 10, 20, 90, 40);
    // The job starts 10 before the area on both axes, so both source corners move up by 10 and
    // both sides shrink from 60 to 50.
    ASSERT_EQ(ClipBlitToArea(job, area), 1);
    EXPECT_EQ(job.src_x, 20);
    EXPECT_EQ(job.src_y, 30);
    EXPECT_EQ(job.width, 50);
    EXPECT_EQ(job.height, 50);
    // Corners at the ends of the 32-bit range do not overflow.
    job = MakeJob(nullptr, 1000, 1000, nullptr, 128, 128, INT_MAX, INT_MAX, 0, 0, INT_MAX, INT_MAX);
    EXPECT_EQ(ClipBlitToArea(job, area), 0);
    job = MakeJob(nullptr, 1000, 1000, nullptr, 128, 128, INT_MAX, INT_MAX, 0, 0, -1000, INT_MIN);
    EXPECT_EQ(ClipBlitToArea(job, area), 0);
    job = MakeJob(nullptr, 1000, 1000, nullptr, 128, 128, INT_MAX, INT_MAX, 0, 0, -1000, -1000);
    // Cutting 1100 columns brings x from -1000 to 100, and the far end stops at 400, hence width
    // 300. Source x 1100 lies beyond the 128-pixel source: this clip looks only at the area.
    ASSERT_EQ(ClipBlitToArea(job, area), 1);
    EXPECT_EQ(job.width, 300);
    EXPECT_EQ(job.dst_x, 100);
    EXPECT_EQ(job.src_x, 1100);
}

// One value fills the whole source and one the whole destination; `expected` is what each
// destination pixel must become. `alpha` is the weight for BlendConstant, while the BlendAlpha
// cases take theirs from the top byte of `src`.
struct OpCase {
    const char* name;
    BlitOp op;
    std::uint8_t alpha;
    std::uint32_t src;
    std::uint32_t dst;
    // The BlendAlpha values follow d + ((s - d) x (a + 1) >> 8), with the destination's top byte
    // kept. For 0x10 over 0x40 at alpha 128, -48 x 129 >> 8 is -25, so 64 becomes 39 (0x27);
    // rounding toward zero would give 40.
    std::uint32_t expected;
};

// clang-format off
const OpCase kOpCases[] = {
    {"copy", BlitOp::Copy, 128, 0x00112233u, 0xFFFFFFFFu, 0x00112233u},
    {"op 7 runs as copy", static_cast<BlitOp>(7), 128, 0x80112233u, 0x12345678u, 0x80112233u},
    {"op 255 runs as copy", static_cast<BlitOp>(255), 0, 0x01020304u, 0u, 0x01020304u},
    {"constant 128: 200 over 100 is 150", BlitOp::BlendConstant, 128, 0xC8C8C8C8u, 0x64646464u, 0x96969696u},
    {"constant 0 keeps the destination", BlitOp::BlendConstant, 0, 0xFFFFFFFFu, 0x10203040u, 0x10203040u},
    // (s x 255 + d) >> 8: 200 over 100 gives 199, 255 over 255 gives 255.
    {"constant 255", BlitOp::BlendConstant, 255, 0xC8C8FFC8u, 0x6464FF64u, 0xC7C7FFC7u},
    {"constant 64, each byte its own lane", BlitOp::BlendConstant, 64, 0x40F08010u, 0xC0208040u, 0xA0548034u},
    {"source alpha 255 copies colour, keeps alpha", BlitOp::BlendAlpha, 0, 0xFF112233u, 0x40AABBCCu, 0x40112233u},
    {"source alpha 0 lowers a larger byte by 1", BlitOp::BlendAlpha, 0, 0x00323232u, 0x77646464u, 0x77636363u},
    {"source alpha 0 keeps a smaller byte", BlitOp::BlendAlpha, 0, 0x00646464u, 0x77323232u, 0x77323232u},
    {"source alpha 128 rounds toward minus infinity", BlitOp::BlendAlpha, 0, 0x80F08010u, 0x11208040u,
     0x11888027u},
    {"saturating add of 200 and 100", BlitOp::AddSaturate, 0, 0xC8C8C8C8u, 0x64646464u, 0xFFFFFFFFu},
    {"saturating add, byte by byte", BlitOp::AddSaturate, 0, 0x01FF8010u, 0x02019090u, 0x03FFFFA0u},
};
// clang-format on

TEST(BlitOperations, ArithmeticOfEachOperation)
{
    // Seven columns: a group of four and three single pixels per row.
    const int width = 7;
    const int height = 2;
    for (const OpCase& c : kOpCases) {
        SCOPED_TRACE(c.name);
        // With uniform blocks one expected value serves all columns, so a group of four and the
        // single pixels after it must agree exactly.
        const Pixels src(width * height, c.src);
        Pixels dst(width * height, c.dst);
        RunBlitJob(
            MakeJob(dst.data(), width, height, src.data(), width, height, width, height, 0, 0, 0, 0, c.op, c.alpha));
        EXPECT_EQ(dst, Pixels(width * height, c.expected));
    }
}

TEST(BlitOperations, WriteOnlyTheClippedRectangleOfEachRow)
{
    // A 3 x 2 rectangle from (1, 1) of a 5 x 4 source to (2, 0) of a 6 x 3
    // destination: the rows are addressed by each block's own width.
    Pixels src(5 * 4);
    // Each pixel carries its own index below an alpha of 255, so a read from the wrong place
    // shows.
    for (std::size_t i = 0; i < src.size(); ++i) {
        src[i] = 0xFF000000u | static_cast<std::uint32_t>(i);
    }
    const BlitOp ops[] = {BlitOp::Copy, BlitOp::BlendConstant, BlitOp::BlendAlpha, BlitOp::AddSaturate};
    for (BlitOp op : ops) {
        SCOPED_TRACE(static_cast<int>(op));
        Pixels dst(6 * 3, 0u);
        const BlitJob job = MakeJob(dst.data(), 6, 3, src.data(), 5, 4, 3, 2, 1, 1, 2, 0, op, 255);
        RunBlitJob(job);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 6; ++x) {
                // Destination (2, 0) takes source (1, 1): one row of 5 plus 1 is index 6.
                const bool inside = x >= 2 && x < 5 && y < 2;
                if (!inside) {
                    EXPECT_EQ(dst[y * 6 + x], 0u) << x << "," << y;
                } else if (op != BlitOp::BlendConstant) {
                    // alpha 255 sources: a blend by their own alpha copies the
                    // colour, and adding to 0 is the source itself.
                    const std::uint32_t expected = src[(y + 1) * 5 + (x - 2 + 1)];
                    // The top byte is left out because BlendAlpha keeps the destination's 0 there,
                    // while the other two operations write the source's 255.
                    EXPECT_EQ(dst[y * 6 + x] & 0x00FFFFFFu, expected & 0x00FFFFFFu) << x << "," << y;
                } else {
                    // The constant blend rounds down, 255 over 0 giving 255 x 255 >> 8 = 254, so
                    // it is no exact copy. The top byte alone makes the result nonzero.
                    EXPECT_NE(dst[y * 6 + x], 0u) << x << "," << y;
                }
            }
        }
    }
}

TEST(BlitOperations, AJobThatClipsToNothingChangesNoPixel)
{
    const Pixels src(16, 0xFFFFFFFFu);
    Pixels dst(16, 0x01010101u);
    const BlitOp ops[] = {BlitOp::Copy, BlitOp::BlendConstant, BlitOp::BlendAlpha, BlitOp::AddSaturate};
    for (BlitOp op : ops) {
        // Three ways to be empty: width 0, a start at column 4 of a destination 4 wide, and rows
        // -4 to -1, which end just short of row 0.
        RunBlitJob(MakeJob(dst.data(), 4, 4, src.data(), 4, 4, 0, 4, 0, 0, 0, 0, op));
        RunBlitJob(MakeJob(dst.data(), 4, 4, src.data(), 4, 4, 4, 4, 0, 0, 4, 0, op));
        RunBlitJob(MakeJob(dst.data(), 4, 4, src.data(), 4, 4, 4, 4, 0, 0, 0, -4, op));
    }
    EXPECT_EQ(dst, Pixels(16, 0x01010101u));
}

}  // namespace
