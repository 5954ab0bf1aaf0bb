/*
 * Checks a fixed-capacity pool that hands out handles instead of owning pointers. A handle must
 * stop resolving once its entry is destroyed, even after the slot is used again, while a pointer
 * from Get must stay valid as other entries are added.
 */
#include "engine/core/pool.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace sf::core
{
namespace
{

// Declared but not defined: it serves only as a type argument.
struct BodyTag;
using BodyPool = Pool<int, BodyTag>;

TEST(HandlePool, StaleHandleReadsNullAfterDestroyAndASecondDestroyDoesNothing)
{
    BodyPool pool(4, "bodies");
    const BodyPool::HandleType first = pool.Create(7);
    ASSERT_NE(pool.Get(first), nullptr);
    EXPECT_TRUE(pool.Destroy(first));
    EXPECT_EQ(pool.Get(first), nullptr);
    EXPECT_FALSE(pool.Destroy(first)) << "two hits in one frame must not double-free";

    const BodyPool::HandleType reused = pool.Create(9);
    EXPECT_EQ(reused.index1, first.index1) << "the slot is reused";
    EXPECT_EQ(pool.Get(first), nullptr) << "but the old handle never sees the new entry";
    EXPECT_EQ(*pool.Get(reused), 9);
    EXPECT_EQ(pool.Get(BodyPool::HandleType{}), nullptr);
}

TEST(HandlePool, FullPoolReturnsNullAndSaysSoOnce)
{
    test::LogCapture capture;
    BodyPool pool(2, "bodies");
    EXPECT_TRUE(pool.Create(1));
    EXPECT_TRUE(pool.Create(2));
    EXPECT_FALSE(pool.Create(3));
    EXPECT_FALSE(pool.Create(4));
    // Two creations failed, yet the pool logs the condition once.
    EXPECT_EQ(capture.Count("pool.full"), 1);
    EXPECT_EQ(pool.Size(), 2u);
}

TEST(HandlePool, PointersStayPutWhileManyMoreEntriesAreCreated)
{
    // The capacity leaves room for all 4001 entries, so a failed Create cannot be the reason this
    // test stops.
    BodyPool pool(4096, "bodies");
    const BodyPool::HandleType first = pool.Create(7);
    int* kept = pool.Get(first);
    for (int i = 0; i < 4000; ++i)
    {
        ASSERT_TRUE(pool.Create(i));
    }
    EXPECT_EQ(pool.Get(first), kept) << "Create moved an entry that a caller still points at";
    *kept = 11;
    EXPECT_EQ(*pool.Get(first), 11);
}

} // namespace
} // namespace sf::core
