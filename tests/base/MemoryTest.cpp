/*
 * Checks that the checked allocators answer null when the size or either factor is zero, and that
 * a calloc block comes back cleared.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/Memory.h"

TEST(CheckedAllocation, EmptyRequestsGiveNoBlock) {
    EXPECT_EQ(CheckedMalloc(0, __LINE__, __FILE__), nullptr);
    EXPECT_EQ(CheckedCalloc(0, 16, __LINE__, __FILE__), nullptr);
    EXPECT_EQ(CheckedCalloc(16, 0, __LINE__, __FILE__), nullptr);
}

TEST(CheckedAllocation, CallocZeroFills) {
    auto* p = static_cast<unsigned char*>(CheckedCalloc(64, 4, __LINE__, __FILE__));
    ASSERT_NE(p, nullptr);
    // 64 x 4 bytes, the whole block.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(p[i], 0) << i;
    std::free(p);
}
