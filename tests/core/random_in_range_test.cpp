#include "common/random_in_range.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(RandomInRange, FifteenBitMappingMatchesTheFormula)
{
    // RandomInRange(0, 1): 0 for r up to 16383, 1 from 16384.
    EXPECT_EQ(ScaleRandom15(0, 0, 1), 0);
    EXPECT_EQ(ScaleRandom15(16383, 0, 1), 0);
    EXPECT_EQ(ScaleRandom15(16384, 0, 1), 1);
    EXPECT_EQ(ScaleRandom15(32767, 0, 1), 1);
    // The top of the generator's range still lands on `high`, never above.
    EXPECT_EQ(ScaleRandom15(32767, 0, 1023), 1023);
    EXPECT_EQ(ScaleRandom15(32767, 5, 5), 5);
    EXPECT_EQ(ScaleRandom15(0, 7, 9), 7);
}

TEST(RandomInRange, StaysInRangeAndReachesBothEnds)
{
    std::srand(12345);
    bool seen_low = false;
    bool seen_high = false;
    for (int i = 0; i < 20000; ++i) {
        const int value = RandomInRange(3, 9);
        ASSERT_GE(value, 3);
        ASSERT_LE(value, 9);
        seen_low |= value == 3;
        seen_high |= value == 9;
    }
    EXPECT_TRUE(seen_low);
    EXPECT_TRUE(seen_high);
}

}  // namespace
