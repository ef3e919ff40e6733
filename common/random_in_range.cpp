/*
 * Maps a 15-bit random value linearly onto an integer range.
 */
#include "common/random_in_range.h"

#include <cstdlib>

int ScaleRandom15(int r, int low, int high)
{
    // For 1 to 6, r = 32767 gives just under 7, which truncates to 6.
    const double f = r / 32767.1;
    return static_cast<int>(low + (static_cast<double>(high) - low + 1) * f);
}

int RandomInRange(int low, int high)
{
    return ScaleRandom15(std::rand() & 0x7FFF, low, high);
}
