// Seeded random numbers: repeatable streams and the bounds of every range.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/platform/Random.h"

using engine::Random;
using engine::RandomGenerator;

namespace {

// A mix of every kind of draw, so a change in any of them shows.
std::vector<double> Draws(RandomGenerator& generator) {
    // Ints and floats both convert to double without loss, so comparing two of these 150-entry
    // vectors compares the draws exactly.
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(generator.Range(0, 100));
        out.push_back(generator.Range(-1.5f, 1.5f));
        out.push_back(generator.Value());
    }
    return out;
}

} // namespace

TEST(Random, TheSameSeedGivesTheSameNumbersOnEveryPlatform) {
    RandomGenerator a(42);
    RandomGenerator b(42);
    RandomGenerator c(43);
    const auto first = Draws(a);
    EXPECT_EQ(first, Draws(b));
    EXPECT_NE(first, Draws(c));

    // By now a is 150 draws into its stream, so this shows that reseeding goes back to the start
    // instead of carrying on.
    a.Seed(42);
    EXPECT_EQ(Draws(a), first);
    EXPECT_EQ(a.SeedValue(), 42u);

    // mt19937_64 is fixed by the standard and the arithmetic on top is ours, so
    // these hold everywhere; a change here breaks replays of saved seeds.
    RandomGenerator pinned(2026);
    // The four draws share one stream, so their order is part of the pinned values: a draw added
    // between them would shift those after it.
    EXPECT_EQ(pinned.Range(0, 1000), 901);
    EXPECT_EQ(pinned.Range(INT_MIN, INT_MAX), -301874873);
    // Hexadecimal float literals spell the exact value, so equality needs no tolerance.
    EXPECT_EQ(pinned.Value(), 0x1.f03a26p-2f);
    EXPECT_EQ(pinned.Range(10.f, 20.f), 0x1.1978c2p+4f);
}

TEST(Random, ProcessWideGeneratorIsSeedable) {
    Random::Seed(7);
    // Both generators must be drawn from in the same order; one extra draw on either side puts
    // them out of step.
    RandomGenerator reference(7);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Random::Range(0, 6), reference.Range(0, 6));
        EXPECT_EQ(Random::Value(), reference.Value());
        EXPECT_EQ(Random::Range(1.f, 2.f), reference.Range(1.f, 2.f));
    }
    EXPECT_EQ(Random::Generator().SeedValue(), 7u);
}

TEST(Random, IntegerRangesStayInBoundsAndReachEveryValue) {
    struct Case {
        int min, max;
    };
    RandomGenerator generator(99);
    for (const Case c : {Case{0, 1}, Case{0, 6}, Case{-3, 3}, Case{1, 4}, Case{INT_MAX - 2, INT_MAX}}) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
        std::map<int, int> seen;
        for (int i = 0; i < 3000; ++i) {
            const int v = generator.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            ++seen[v];
        }
        // The subtraction is done in 64 bits so it can't overflow. All values are already in
        // bounds, so as many distinct values as the span means none was missed.
        const auto span = static_cast<int>(static_cast<std::int64_t>(c.max) - c.min);
        EXPECT_EQ(static_cast<int>(seen.size()), span);
        for (const auto& [value, count] : seen) {
            // For [0, 6) the span is 6, so each value is expected 500 times, give or take 100.
            EXPECT_NEAR(count, 3000 / span, 3000 / span / 5) << value;
        }
    }
    for (int i = 0; i < 1000; ++i) {
        const int wide = generator.Range(INT_MIN, INT_MAX);
        EXPECT_LT(wide, INT_MAX);
    }
    // An empty or reversed range gives back its first bound.
    EXPECT_EQ(generator.Range(5, 5), 5);
    EXPECT_EQ(generator.Range(5, 2), 5);
}

TEST(Random, FloatRangesStayInBounds) {
    struct Case {
        float min, max;
    };
    RandomGenerator generator(5);
    // Unlike the integer ranges, the upper bound may be returned, and reversed bounds are
    // accepted. The last pair is only about thirteen float steps apart, where rounding could
    // easily step outside.
    for (const Case c : {Case{0.f, 1.f}, Case{1.f, 2.f}, Case{2.f, 1.f}, Case{-1e30f, 1e30f}, Case{0.1f, 0.1000001f}}) {
        const float low = std::min(c.min, c.max);
        const float high = std::max(c.min, c.max);
        for (int i = 0; i < 2000; ++i) {
            const float v = generator.Range(c.min, c.max);
            ASSERT_GE(v, low);
            ASSERT_LE(v, high);
        }
    }
    EXPECT_EQ(generator.Range(3.f, 3.f), 3.f);
    double sum = 0;
    for (int i = 0; i < 10000; ++i) {
        const float v = generator.Value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
        sum += v;
    }
    // The mean of 10000 even draws strays by about 0.003, so 0.02 catches a lopsided stream
    // without failing by chance.
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);
}
