#include "slideshow/random_order.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

std::vector<int> Identity(int n)
{
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    return order;
}

bool IsPermutation(const std::vector<int>& order)
{
    std::vector<int> seen(order.size(), 0);
    for (int value : order) {
        if (value < 0 || value >= static_cast<int>(order.size()) || seen[value]++)
            return false;
    }
    return true;
}

int comparisons = 0;

int Ascending(const int* a, const int* b)
{
    ++comparisons;
    return *a - *b;
}

// Answers that contradict one another: a sort that trusts the ordering to be
// consistent can run past the array or loop with these.
int AlwaysLess(const int*, const int*)
{
    ++comparisons;
    return -1;
}

int AlwaysGreater(const int*, const int*)
{
    ++comparisons;
    return 1;
}

int Erratic(const int*, const int*)
{
    ++comparisons;
    return std::rand() % 3 - 1;
}

int RandomlyCounted(const int* a, const int* b)
{
    ++comparisons;
    return CompareRandomly(a, b);
}

TEST(RandomOrder, SortsWithAConsistentComparison)
{
    std::vector<int> items = {5, 3, 9, 1, 1, 0, 7};
    ASSERT_EQ(MergeSort(items.data(), static_cast<int>(items.size()), Ascending), 1);
    EXPECT_EQ(items, (std::vector<int>{0, 1, 1, 3, 5, 7, 9}));
}

TEST(RandomOrder, EveryComparisonLeavesAPermutationInBoundedTime)
{
    // Sizes around the powers of two catch an off-by-one in the run bounds;
    // the vector's exact size lets AddressSanitizer see any stray access.
    const OrderComparison comparisons_under_test[] = {AlwaysLess, AlwaysGreater, Erratic, RandomlyCounted};
    const int sizes[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 31, 32, 33, 1000, 4097};
    std::srand(7);
    for (OrderComparison compare : comparisons_under_test) {
        for (int n : sizes) {
            std::vector<int> order = Identity(n);
            comparisons = 0;
            ASSERT_EQ(MergeSort(order.data(), n, compare), 1);
            EXPECT_TRUE(IsPermutation(order)) << "n = " << n;
            // At most n * ceil(log2 n) comparisons: it always ends.
            int levels = 0;
            while ((1 << levels) < n)
                ++levels;
            EXPECT_LE(comparisons, n * levels) << "n = " << n;
        }
    }
}

TEST(RandomOrder, RandomComparisonShuffles)
{
    // Every index reaches every position now and then: the order is not
    // stuck near the identity.
    const int n = 8;
    std::vector<std::vector<int>> where(n, std::vector<int>(n, 0));
    std::srand(99);
    for (int round = 0; round < 4000; ++round) {
        std::vector<int> order = Identity(n);
        MergeSort(order.data(), n, CompareRandomly);
        for (int position = 0; position < n; ++position)
            ++where[order[position]][position];
    }
    for (int index = 0; index < n; ++index) {
        for (int position = 0; position < n; ++position)
            EXPECT_GT(where[index][position], 0) << index << " never at " << position;
    }
}

TEST(RandomOrder, CompareRandomlyAnswersBothWaysNeverZero)
{
    std::srand(3);
    int less = 0;
    int greater = 0;
    for (int i = 0; i < 2000; ++i) {
        const int answer = CompareRandomly(nullptr, nullptr);
        ASSERT_TRUE(answer == -1 || answer == 1);
        (answer < 0 ? less : greater)++;
    }
    EXPECT_GT(less, 800);
    EXPECT_GT(greater, 800);
}

}  // namespace
