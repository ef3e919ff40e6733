#ifndef MOSSFERN_COMMON_RANDOM_IN_RANGE_H
#define MOSSFERN_COMMON_RANDOM_IN_RANGE_H

// A pseudo-random integer in [low, high] (for 0 <= low <= high) from the
// standard generator. Windows' rand() gives 15 bits; other run-time libraries
// give more, so their output is folded into 0..32767 first, or dividing by
// 32767.1 would break the upper bound.
int RandomInRange(int low, int high);

// The same mapping from one 15-bit generator value, 0..32767.
int ScaleRandom15(int r, int low, int high);

#endif
