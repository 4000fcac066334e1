/*
 * Checks the bounds of the random sources by drawing many times and looking at the extremes.
 * Nothing is seeded here, so the draw counts are chosen to make a chance failure negligible.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "platform/Math.h"
#include "platform/Random.h"

namespace platform {
namespace {

TEST(RandomTest, InRangeGivesEveryIntegerFromItsMinimumToItsMaximumBothIncluded) {
    const struct { Integer minimum, maximum; } cases[] = {{0, 1}, {3, 10}, {-5, 5}, {7, 7}};
    Random random;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "InRange(" << c.minimum << ", " << c.maximum << ")");
        std::set<Integer> seen;
        // The widest range, -5 to 5, has 11 values, so missing one in 2000 draws is practically
        // impossible.
        for (int draw = 0; draw < 2000; ++draw) seen.insert(random.InRange(c.minimum, c.maximum));
        EXPECT_EQ(*seen.begin(), c.minimum);
        EXPECT_EQ(*seen.rbegin(), c.maximum);
        // With both ends right, the count of distinct values shows that no integer between them is
        // missing.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.maximum - c.minimum + 1));
    }
}

TEST(RandomTest, NumberAndRndLieFromZeroUpToOneExcluded) {
    Random random;
    const struct {
        const char* source;
        std::function<double()> draw;
    } sources[] = {{"Number", [&random] { return random.Number(); }}, {"Rnd", [] { return Rnd(); }}};
    for (const auto& s : sources) {
        SCOPED_TRACE(s.source);
        // Each starts at the opposite end, so the first draw replaces it.
        double lowest = 1;
        double highest = 0;
        for (int draw = 0; draw < 10000; ++draw) {
            const double value = s.draw();
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        EXPECT_GE(lowest, 0.0);
        EXPECT_LT(lowest, 0.01);
        EXPECT_LT(highest, 1.0);
        EXPECT_GT(highest, 0.99);
    }
}

}  // namespace
}  // namespace platform
